#!/usr/bin/env python3
"""Runs one end-to-end script of the program headless and checks what it says.

Usage: run_script.py RK77 SCRIPT SOURCE_DIR

The script is handed to `rk77 --headless --script`. Lines starting with "#!" are
directives for this runner (the program skips them as comments):

  #! status N                   expected exit status (default 3: script used up)
  #! args WORD...               command tail and options for the program
  #! prm LINE|LINE|...          rk77.prm written before the run (CR LF after each line)
  #! no-prm                     no rk77.prm (default: one line "DATA\\")
  #! no-samples                 no sample files in DATA
  #! samples NAME...            only these sample files in DATA (the file chooser lists
                                names sorted, so a test picks by position among them)
  #! file NAME HEX              a file written into DATA before the run (bytes in hex)
  #! full-disk                  DATA is a small file system left full after the files are
                                put in (a tmpfs, mounted in a user namespace); where none
                                can be mounted, DATA cannot be written instead; when
                                neither is possible (root without namespaces) the test
                                is skipped with status 77
  #! expect SHOT ROW COL TEXT   SHOT.txt holds TEXT at 1-based ROW and COL
  #! expect-row SHOT ROW TEXT   SHOT.txt row ROW contains TEXT
  #! reject-row SHOT ROW TEXT   SHOT.txt row ROW does not contain TEXT
  #! expect-file NAME TEXT      the file (relative to the run folder) holds exactly TEXT
  #! expect-size NAME N         the file (relative to the run folder) is N bytes long
  #! expect-listing DIR NAME... the folder holds exactly these names (the filler of
                                full-disk not counted)
  #! expect-stdout TEXT         standard output contains TEXT
  #! printer DEST               RK77_PRINTER for the run; a "file:" path is taken from the
                                run folder (its folder is made)
  #! expect-png NAME W H        the PNG (relative to the run folder) is W x H, in colour
  #! expect-contains NAME TEXT  the file (relative to the run folder) holds TEXT somewhere
  #! expect-same NAME OTHER      the two files (relative to the run folder) hold the same bytes

TEXT is a Python string literal ("..."), so blanks and \\r\\n can be written exactly.
"""
import ast
import errno
import os
import shutil
import subprocess
import sys
import tempfile


def fail(message, shots=None, names=()):
    print("FAIL: " + message)
    for name in names:
        path = os.path.join(shots, name + ".txt") if shots else None
        if path and os.path.exists(path):
            print("---- %s.txt ----" % name)
            with open(path, encoding="utf-8") as f:
                for i, line in enumerate(f, 1):
                    print("%2d|%s|" % (i, line.rstrip("\n")))
    sys.exit(1)


FILLER = "FILLER"
SKIP = 77


def in_namespace_again():
    """Runs this runner again in a user and mount namespace, where a tmpfs can be
    mounted without privileges; None when namespaces are not available."""
    if os.environ.get("RK77_E2E_NAMESPACE"):
        return None
    try:
        probe = subprocess.run(["unshare", "-rm", "true"], capture_output=True)
    except OSError:
        return None
    if probe.returncode != 0:
        return None
    env = dict(os.environ, RK77_E2E_NAMESPACE="1")
    return subprocess.run(["unshare", "-rm", sys.executable] + sys.argv, env=env).returncode


def mount_small_disk(data):
    """Mounts a 64 KiB tmpfs on DATA; False when it cannot be mounted."""
    try:
        return subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "tmpfs", data],
                              capture_output=True).returncode == 0
    except OSError:
        return False


def fill_up(data):
    """Fills the file system of DATA with one file until no block is left."""
    fd = os.open(os.path.join(data, FILLER), os.O_WRONLY | os.O_CREAT, 0o644)
    try:
        while os.write(fd, b"\0" * 4096) > 0:
            pass
    except OSError as e:
        if e.errno != errno.ENOSPC:
            raise
    finally:
        os.close(fd)


def parse_text(token):
    return ast.literal_eval(token)


def main():
    rk77, script, source = sys.argv[1], os.path.abspath(sys.argv[2]), sys.argv[3]
    status, args, prm, samples = 3, [], "DATA\\\r\n", None
    files, checks, full_disk, printer = [], [], False, None
    with open(script, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("#!"):
                continue
            words = line[2:].strip().split(" ", 1)
            kind, rest = words[0], (words[1] if len(words) > 1 else "")
            if kind == "status":
                status = int(rest)
            elif kind == "args":
                args = rest.split()
            elif kind == "prm":
                prm = "".join(part + "\r\n" for part in rest.split("|"))
            elif kind == "no-prm":
                prm = None
            elif kind == "no-samples":
                samples = []
            elif kind == "samples":
                samples = rest.split()
            elif kind == "full-disk":
                full_disk = True
            elif kind == "printer":
                printer = rest
            elif kind == "file":
                name, hexbytes = rest.split(" ", 1)
                files.append((name, bytes.fromhex(hexbytes.replace(" ", ""))))
            else:
                checks.append((kind, rest))

    if full_disk:
        again = in_namespace_again()
        if again is not None:
            sys.exit(again)

    run = tempfile.mkdtemp(prefix="rk77-e2e-")
    mounted = False
    try:
        data = os.path.join(run, "DATA")
        os.makedirs(data)
        if full_disk:
            mounted = mount_small_disk(data)
        sample_dir = os.path.join(source, "samples")
        if samples is None:
            samples = [name for name in sorted(os.listdir(sample_dir))
                       if name.upper() == name and not name.endswith(".md")]
        for name in samples:
            shutil.copy(os.path.join(sample_dir, name), data)
        for name, content in files:
            with open(os.path.join(data, name), "wb") as f:
                f.write(content)
        if full_disk:
            if mounted:
                fill_up(data)
            else:
                os.chmod(data, 0o555)
                if os.access(data, os.W_OK):
                    os.chmod(data, 0o755)
                    print("SKIP: no tmpfs can be mounted and DATA stays writable")
                    sys.exit(SKIP)
        if prm is not None:
            with open(os.path.join(run, "rk77.prm"), "wb") as f:
                f.write(prm.encode("latin-1"))
        shots = os.path.join(run, "shots")
        os.makedirs(shots)
        env = dict(os.environ, XDG_CONFIG_HOME=os.path.join(run, "config"))
        if printer is not None:
            if printer.startswith("file:"):
                target = os.path.join(run, printer[len("file:"):])
                os.makedirs(os.path.dirname(target) or run, exist_ok=True)
                printer = "file:" + target
            env["RK77_PRINTER"] = printer
        # With RK77_WINE (the Wine loader) RK77 is the Windows program, run under Wine;
        # its settings go to the run's folder there too.
        command = [rk77]
        if os.environ.get("RK77_WINE"):
            command = [os.environ["RK77_WINE"], rk77]
            env["APPDATA"] = os.path.join(run, "config")
        try:
            proc = subprocess.run(
                command + ["--headless", "--script", script, "--shots", shots] + args,
                cwd=run, capture_output=True, text=True, timeout=120, env=env)
        except subprocess.TimeoutExpired:
            fail("the run did not end within 120 s", shots, ["final"])
        if proc.returncode != status:
            print(proc.stderr)
            fail("exit status %d, expected %d" % (proc.returncode, status), shots, ["final"])

        def shot_lines(name):
            path = os.path.join(shots, name + ".txt")
            if not os.path.exists(path):
                fail("no shot %s" % name)
            with open(path, encoding="utf-8") as f:
                return [line.rstrip("\n") for line in f]

        for kind, rest in checks:
            if kind == "expect":
                name, row, col, text = rest.split(" ", 3)
                text, row, col = parse_text(text), int(row), int(col)
                got = shot_lines(name)[row - 1][col - 1:col - 1 + len(text)]
                if got != text:
                    fail("%s row %d col %d: %r, expected %r" % (name, row, col, got, text),
                         shots, [name])
            elif kind in ("expect-row", "reject-row"):
                name, row, text = rest.split(" ", 2)
                text, row = parse_text(text), int(row)
                line = shot_lines(name)[row - 1]
                if (text in line) != (kind == "expect-row"):
                    fail("%s row %d: %r %s %r" % (name, row, line, "lacks" if kind ==
                         "expect-row" else "holds", text), shots, [name])
            elif kind == "expect-file":
                name, text = rest.split(" ", 1)
                path = os.path.join(run, name)
                if not os.path.exists(path):
                    fail("no file %s" % name)
                with open(path, "rb") as f:
                    got = f.read().decode("latin-1")
                if got != parse_text(text):
                    fail("%s holds %r, expected %r" % (name, got, parse_text(text)))
            elif kind == "expect-size":
                name, size = rest.split(" ", 1)
                path = os.path.join(run, name)
                if not os.path.exists(path):
                    fail("no file %s" % name)
                if os.path.getsize(path) != int(size):
                    fail("%s is %d bytes, expected %s" % (name, os.path.getsize(path), size))
            elif kind == "expect-listing":
                words = rest.split()
                got = sorted(n for n in os.listdir(os.path.join(run, words[0])) if n != FILLER)
                if got != sorted(words[1:]):
                    fail("%s holds %s, expected %s" % (words[0], got, sorted(words[1:])))
            elif kind == "expect-png":
                name, width, height = rest.split()
                path = os.path.join(run, name)
                if not os.path.exists(path):
                    fail("no file %s" % name)
                with open(path, "rb") as f:
                    head = f.read(26)
                got = (int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big"))
                if head[:8] != b"\x89PNG\r\n\x1a\n" or got != (int(width), int(height)):
                    fail("%s is %r, expected a %sx%s PNG" % (name, got, width, height))
                if head[25] not in (2, 6):  # RGB or RGBA
                    fail("%s is not a colour PNG (colour type %d)" % (name, head[25]))
            elif kind == "expect-contains":
                name, text = rest.split(" ", 1)
                path = os.path.join(run, name)
                if not os.path.exists(path):
                    fail("no file %s" % name)
                with open(path, "rb") as f:
                    if parse_text(text).encode("latin-1") not in f.read():
                        fail("%s lacks %r" % (name, parse_text(text)))
            elif kind == "expect-same":
                names = rest.split()
                contents = []
                for name in names:
                    path = os.path.join(run, name)
                    if not os.path.exists(path):
                        fail("no file %s" % name)
                    with open(path, "rb") as f:
                        contents.append(f.read())
                if contents[0] != contents[1]:
                    fail("%s and %s differ" % tuple(names))
            elif kind == "expect-stdout":
                if parse_text(rest) not in proc.stdout:
                    fail("stdout %r lacks %r" % (proc.stdout, parse_text(rest)))
            else:
                fail("unknown directive %s" % kind)
        print("PASS")
    finally:
        if mounted:
            subprocess.run(["umount", data])
        elif full_disk:
            os.chmod(data, 0o755)
        if os.environ.get("RK77_KEEP_E2E"):
            print("kept " + run)
        else:
            shutil.rmtree(run, ignore_errors=True)


if __name__ == "__main__":
    main()
