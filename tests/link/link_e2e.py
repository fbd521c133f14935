#!/usr/bin/env python3
"""The program, headless, against the simulated analyzer over a pseudo-terminal.

Usage: link_e2e.py RK77 SIM SOURCE_DIR CASE

With RK77_WINE set (the Wine loader) and WINEPREFIX, RK77 is the Windows program,
run under Wine with the pseudo-terminal as its COM5.

The analyzer serves the sample files; the data directory starts empty. The link's
clock runs faster than real time (RK77_LINK_CLOCK_RATE), so its time-outs and quiet
times take a part of their length; the simulator is not paced. Each case has its rate
(RATES): 4 where the case races the real time (a script's "wait", a thread pulling the
analyzer out), 8 where answers must come within a time-out (its shortest, the
identify period, is then 125 ms, so that a busy machine does not miss an answer),
40 where no answer is awaited at all, and a rate of its own where the order of a late
answer and the next request is checked.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

MENU = ["key alt-f"] + ["key down"] * 5 + ["key enter"]
GOOD = ["LOBBY.MEM", "OFFICE.MEM", "PLANT.MEM", "RECV.MEM", "ROAD.MEM", "SEND.MEM", "SITE.MBK"]
BAD = ["EVIL.MEM", "OTHER.MEM", "INNER.MEM", "X.MEM"]
LATE_D_ACK_RATE = 2
RATES = {"silent": 40, "esc_in_restart_loop": 4, "used_up_in_restart_loop": 4, "no_d_ack": 4,
         "esc_in_block_count": 4, "late_d_ack": LATE_D_ACK_RATE}
DEFAULT_RATE = 8


def fail(message, run=None):
    print("FAIL: " + message)
    if run:
        for name in sorted(os.listdir(os.path.join(run, "shots"))):
            if name.endswith(".txt"):
                print("---- " + name)
                with open(os.path.join(run, "shots", name), encoding="utf-8") as f:
                    print(f.read().rstrip())
        log = os.path.join(run, "sim.log")
        if os.path.exists(log):
            print("---- sim.log: " + " | ".join(open(log).read().split("\n")))
    sys.exit(1)


def padded(path):
    with open(path, "rb") as f:
        data = f.read()
    return data + b"\0" * (-len(data) % 128)


def main():
    rk77, sim, source = (os.path.abspath(p) for p in sys.argv[1:4])
    case = sys.argv[4]
    # case: (simulator flags, script lines after the menu pick, files already in DATA)
    cases = {
        "list_one": ([], ["key enter", "shot list", "key enter", "shot after", "key esc"], {}),
        "all_files": ([], ["key enter", "key end", "key enter",
                           "key r", "key enter", "type ROAD2", "key enter"],
                      {"ROAD.MEM": b"older copy"}),
        "no_files": ([], ["type A:*.XYZ", "key enter", "shot nofiles", "key esc"], {}),
        # An older copy the user overwrites: the new copy takes its place whole.
        "overwrite": ([], ["key enter", "key enter", "key o", "key enter", "shot after",
                           "key esc"], {"LOBBY.MEM": b"older copy"}),
        "silent": (["--silent"], ["shot failed"], {}),
        "no_d_ack": (["--no-d-ack"], ["shot message", "key enter", "shot menu"], {}),
        # The analyzer stays but never acknowledges: Esc must end the restart loop.
        "esc_in_restart_loop": (["--no-d-ack"], ["wait 2", "shot loop", "key esc", "shot menu",
                                                  "key esc", "shot at_menu"], {}),
        # The same loop with the script used up: the run ends there with status 3.
        "used_up_in_restart_loop": (["--no-d-ack"], [], {}),
        "no_t_ack": (["--no-t-ack"], ["key enter", "key enter", "key esc"], {}),
        "no_block_count": (["--no-block-count"], ["key enter", "key enter", "key esc"], {}),
        # A count without digits, with an older copy the user overwrites: it stays.
        "wordy_block_count": (["--wordy-block-count"], ["key enter", "key enter", "key o",
                                                        "key enter", "shot refused", "key esc"],
                              {"LOBBY.MEM": b"older copy"}),
        "drop_block": (["--drop-block", "2"], ["key enter", "key end", "key left",
                                               "key enter", "key esc"], {}),
        "extra_bytes": (["--extra-bytes", "1"], ["key enter", "key enter", "key esc"], {}),
        "bad_names": (["--bad-names"], ["key enter", "shot list", "key end", "key enter"], {}),
        # A count of 0 for a listed file, with an older copy the user overwrites: it stays.
        "zero_blocks": (["--zero-blocks"], ["key enter", "key enter", "key o", "key enter",
                                            "shot refused", "key esc"],
                        {"LOBBY.MEM": b"older copy"}),
        # Esc while the program waits for the block count: the copy is incomplete, the
        # older copy stays, and the window says so.
        "esc_in_block_count": (["--no-block-count"], ["key enter", "key enter", "key o",
                                                      "key enter", "wait 1", "key esc",
                                                      "shot stopped", "key esc"],
                               {"LOBBY.MEM": b"older copy"}),
        # The first "D" acknowledged after its limit (2.5 s of the link's clock).
        "late_d_ack": (["--late-d-ack", str(2.5 / LATE_D_ACK_RATE), "--log-times"],
                       ["key enter", "shot list", "key enter", "shot after", "key esc"], {}),
    }
    flags, lines, existing = cases[case]
    # Where the order of the analyzer's late answer and the program's next request is
    # checked, the link's clock runs at a rate of its own that leaves a busy machine time.
    clock_rate = RATES.get(case, DEFAULT_RATE)

    run = tempfile.mkdtemp(prefix="rk77-link-e2e-")
    sim_proc = None
    try:
        data, served, shots = (os.path.join(run, d) for d in ("DATA", "analyzer", "shots"))
        for d in (data, served, shots):
            os.makedirs(d)
        for name in GOOD + ["TRAFFIC.REC"]:
            shutil.copy(os.path.join(source, "samples", name), served)
        for name, content in existing.items():
            with open(os.path.join(data, name), "wb") as f:
                f.write(content)
        with open(os.path.join(run, "rk77.prm"), "wb") as f:
            f.write(b"DATA\\\r\n\r\n\r\n\r\n")
        link = os.path.join(run, "com1")
        log = os.path.join(run, "sim.log")
        sim_proc = subprocess.Popen([sim, "--dir", served, "--link", link, "--log", log] + flags,
                                    stdout=subprocess.PIPE, text=True)
        ready = sim_proc.stdout.readline()
        if ready.strip() != "READY " + link:
            fail("simulator said %r" % ready)

        if case == "no_d_ack":
            # The analyzer identifies itself but never acknowledges: the program starts
            # again and again until the analyzer goes away.
            def pull_out():
                deadline = time.time() + 30
                while time.time() < deadline:
                    if os.path.exists(log) and open(log).read().count("D\n") >= 3:
                        break
                    time.sleep(0.05)
                sim_proc.terminate()
            threading.Thread(target=pull_out, daemon=True).start()

        script = os.path.join(run, "link.script")
        with open(script, "w") as f:
            f.write("\n".join(MENU + lines) + "\n")
        env = dict(os.environ, RK77_COM1=link, RK77_LINK_CLOCK_RATE=str(clock_rate))
        command = [rk77]
        wine = os.environ.get("RK77_WINE")
        if wine:
            # The Windows program under Wine: the pseudo-terminal is the prefix's COM5.
            prefix = os.environ["WINEPREFIX"]
            com5 = os.path.join(prefix, "dosdevices", "com5")
            if os.path.lexists(com5):
                os.remove(com5)
            os.symlink(link, com5)
            env["RK77_COM1"] = "COM5"
            command = [wine, rk77]
        try:
            proc = subprocess.run(command + ["--headless", "--script", script, "--shots", shots],
                                  cwd=run, env=env, capture_output=True, text=True, timeout=90)
        except subprocess.TimeoutExpired:
            fail("the run did not end within 90 s", run)
        if proc.returncode != 3:
            fail("exit status %d: %s" % (proc.returncode, proc.stderr), run)
        if sim_proc.poll() is None:
            sim_proc.terminate()
        sim_proc.wait(timeout=10)
        asked = open(log).read().split("\n") if os.path.exists(log) else []

        def shot(name):
            with open(os.path.join(shots, name + ".txt"), encoding="utf-8") as f:
                return f.read()

        def copied():
            return sorted(os.listdir(data))

        def same(name, original=None):
            with open(os.path.join(data, name), "rb") as f:
                got = f.read()
            want = padded(os.path.join(served, original or name))
            if got != want:
                fail("%s: %d bytes differ from the analyzer's %d" % (name, len(got), len(want)),
                     run)

        if case == "list_one":
            listing = shot("list")
            for name in GOOD + ["ALL Files", "RK77 File Directory"]:
                if name not in listing:
                    fail("the list lacks " + name, run)
            if "TRAFFIC.REC" in listing:
                fail("A:*.m?? listed TRAFFIC.REC", run)
            if copied() != ["LOBBY.MEM"]:
                fail("copied %s" % copied(), run)
            same("LOBBY.MEM")
            if "File Transfer Complete - LOBBY.MEM" not in shot("after"):
                fail("no complete text", run)
        elif case == "all_files":
            if copied() != sorted(GOOD + ["ROAD2.MEM"]):
                fail("copied %s" % copied(), run)
            for name in GOOD:
                if name != "ROAD.MEM":
                    same(name)
            same("ROAD2.MEM", "ROAD.MEM")
            if open(os.path.join(data, "ROAD.MEM"), "rb").read() != b"older copy":
                fail("the older ROAD.MEM was changed", run)
            if asked.count("I") != 1:
                fail("more than one handshake for one command", run)
            # The run ended at the key the last message waits for, before the window
            # was cleared.
            if "File Transfer Complete - SITE.MBK" not in shot("final"):
                fail("the last message of ALL Files was not kept on the screen", run)
        elif case == "overwrite":
            if copied() != ["LOBBY.MEM"]:
                fail("copied %s" % copied(), run)
            same("LOBBY.MEM")
            if "File Transfer Complete - LOBBY.MEM" not in shot("after"):
                fail("no complete text", run)
        elif case == "no_files":
            if "No Files Found ! !" not in shot("nofiles") or copied():
                fail("no 'No Files Found'", run)
            if asked.count("I") != 2:
                fail("expected a second link after NO FILES", run)
        elif case == "silent":
            if "Link Attempt FAILED !!!" not in shot("failed"):
                fail("no failure text", run)
            if asked.count("I") != 30:
                fail("%d identify requests, expected 30" % asked.count("I"), run)
        elif case == "no_d_ack":
            message = shot("message")
            if "stopped working" not in message and "There is no serial device" not in message:
                fail("no message about the lost port", run)
            if "File  Edit" not in shot("menu"):
                fail("the program did not go back to the menu", run)
        elif case == "esc_in_restart_loop":
            if "No RK77 Response to D Command" not in shot("loop"):
                fail("the loop shot does not show the restart", run)
            if "File  Edit" not in shot("menu") or "Attempting Link" in shot("menu"):
                fail("Esc did not end the command", run)
            if "Unrecognized Menu Key" not in shot("at_menu"):
                fail("the script did not go on at the menu", run)
            if asked.count("D") < 2:
                fail("the analyzer was asked %d times" % asked.count("D"), run)
        elif case == "used_up_in_restart_loop":
            if "No RK77 Response to D Command" not in shot("final"):
                fail("the final screen does not show the restart", run)
            if asked.count("D") != 1:
                fail("the run did not end where the command would start again", run)
        elif case in ("no_t_ack", "no_block_count", "extra_bytes"):
            # A new copy that ended before its first block leaves no file.
            if copied():
                fail("copied %s" % copied(), run)
        elif case == "wordy_block_count":
            if "ERROR - Bad Block Count from RK77 for LOBBY.MEM !!" not in shot("refused"):
                fail("no bad block count text", run)
            if copied() != ["LOBBY.MEM"] or \
                    open(os.path.join(data, "LOBBY.MEM"), "rb").read() != b"older copy":
                fail("the older LOBBY.MEM was changed", run)
        elif case in ("zero_blocks", "esc_in_block_count"):
            screen = shot({"zero_blocks": "refused", "esc_in_block_count": "stopped"}[case])
            want = {"zero_blocks": "ERROR - Bad Block Count from RK77 for LOBBY.MEM !! - 0 Blocks",
                    "esc_in_block_count": "ERROR - Incomplete File Transfer !! - LOBBY.MEM"}[case]
            for text in (want, "The older IBM File LOBBY.MEM was kept unchanged."):
                if text not in screen:
                    fail("the window lacks " + text, run)
            if "File Transfer Complete" in screen:
                fail("a refused copy was called complete", run)
            if copied() != ["LOBBY.MEM"] or \
                    open(os.path.join(data, "LOBBY.MEM"), "rb").read() != b"older copy":
                fail("the older LOBBY.MEM was changed", run)
            # The empty file's exchange ends as the analyzer expects: one "A" after the count.
            if case == "zero_blocks" and asked[asked.index("FILE A:LOBBY.MEM") + 1:][:1] != ["A"]:
                fail("no \"A\" ended the transfer of 0 blocks", run)
        elif case == "late_d_ack":
            listing = shot("list")
            for name in GOOD + ["ALL Files"]:
                if name not in listing:
                    fail("the list lacks " + name, run)
            if "RK77 V" in listing or "ALOBBY" in listing:
                fail("a late answer was listed", run)
            if copied() != ["LOBBY.MEM"]:
                fail("copied %s" % copied(), run)
            same("LOBBY.MEM")
            # The program asked again only once the late answer was in.
            entries = [line.split(" ", 1)[1] for line in asked if line]
            if "LATE A" in entries and entries.count("I") > 1:
                second_link = [i for i, e in enumerate(entries) if e == "I"][1]
                if second_link < entries.index("LATE A"):
                    fail("the program linked again before the late answer came", run)
        elif case == "drop_block":
            if copied() != ["SEND.MEM"] and copied() != ["SITE.MBK"]:
                fail("copied %s" % copied(), run)
            name = copied()[0]
            if open(os.path.join(data, name), "rb").read() != padded(os.path.join(served, name))[:128]:
                fail("the incomplete copy does not hold block 1 alone", run)
        elif case == "bad_names":
            if copied() != sorted(GOOD):
                fail("copied %s" % copied(), run)
            for name in GOOD:
                same(name)
            for root, _, files in os.walk(run):
                for name in files:
                    if name in BAD:
                        fail("wrote " + os.path.join(root, name), run)
            requested = [a for a in asked if a.startswith("FILE")]
            if len(requested) != len(GOOD):
                fail("requested %s" % requested, run)
        print("PASS")
    finally:
        if sim_proc and sim_proc.poll() is None:
            sim_proc.kill()
        if os.environ.get("RK77_KEEP_E2E"):
            print("kept " + run)
        else:
            shutil.rmtree(run, ignore_errors=True)


if __name__ == "__main__":
    main()
