#!/usr/bin/env python3
"""Transfer times and CPU of the program against the simulated analyzer at 9600 baud.

Usage: scripts/link_bench.py [RK77 [SIM]]
       (default build/rk77 and build/tools/analyzer-sim/rk77-analyzer-sim)

Copies files of 18 and 160 blocks from the simulator, paced at 9600 baud (11 bits a
byte), and prints for each the time from the block count to the last "A" against the
wire limit: 3 s of quiet time plus 128 x 11 / 9600 s a block (goal: within 2 %), and
the CPU the program used meanwhile (goal: under 2 % of one core). Runs headless, and
in a window under Xvfb when Xvfb and xdotool are there. Prints figures only.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BLOCKS = (18, 160)
BYTE_SECONDS = 11 / 9600


def cpu_seconds(pid):
    total = 0
    for task in glob.glob("/proc/%d/task/*/schedstat" % pid):
        try:
            with open(task) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass
    return total / 1e9


def log_lines(path):
    try:
        with open(path) as f:
            return [line.split(" ", 1) for line in f.read().splitlines() if " " in line]
    except OSError:
        return []


def watch_transfers(log, pid, done):
    """Samples the program's CPU when each file's name arrives and when its last "A"
    does; returns {blocks: (seconds, cpu seconds)}."""
    figures, current = {}, None
    seen = 0
    deadline = time.time() + 120
    ended = False
    while time.time() < deadline and len(figures) < len(BLOCKS) and not ended:
        ended = done() is not None  # one more look at the log after the program ended
        lines = log_lines(log)
        if lines and not open(log).read().endswith("\n"):
            lines = lines[:-1]  # a line still being written
        for stamp, entry in lines[seen:]:
            found = re.search(r"B(\d+)\.MEM$", entry)
            if entry.startswith("FILE ") and found:
                current = [int(found.group(1)), float(stamp), cpu_seconds(pid), 0]
            elif entry == "A" and current:
                current[3] += 1
                if current[3] == current[0] + 1:  # the "A" after the last block
                    figures[current[0]] = (float(stamp) - current[1], cpu_seconds(pid) - current[2])
                    current = None
        seen = len(lines)
        time.sleep(0.01)
    return figures


def report(mode, figures):
    for blocks in BLOCKS:
        if blocks not in figures:
            print("link_bench: %-8s %3d blocks: no figure (the transfer did not finish)" % (mode, blocks))
            continue
        seconds, cpu = figures[blocks]
        limit = 3 + blocks * 128 * BYTE_SECONDS
        print("link_bench: %-8s %3d blocks: %6.3f s, wire limit %6.3f s: %+.2f %% (goal <= 2 %%); "
              "CPU %.3f s: %.2f %% of one core (goal < 2 %%)"
              % (mode, blocks, seconds, limit, 100 * (seconds / limit - 1), cpu, 100 * cpu / seconds))


def start_sim(sim, run):
    served = os.path.join(run, "analyzer")
    os.makedirs(served, exist_ok=True)
    for blocks in BLOCKS:
        with open(os.path.join(served, "B%d.MEM" % blocks), "wb") as f:
            f.write(bytes((i * 7) % 256 for i in range(blocks * 128)))
    link, log = os.path.join(run, "com1"), os.path.join(run, "sim.log")
    if os.path.exists(log):
        os.remove(log)
    proc = subprocess.Popen([sim, "--dir", served, "--link", link, "--baud", "9600", "--log", log,
                             "--log-times"], stdout=subprocess.PIPE, text=True)
    proc.stdout.readline()
    return proc, link, log


def prepare(run):
    data = os.path.join(run, "DATA")
    shutil.rmtree(data, ignore_errors=True)
    os.makedirs(data)
    with open(os.path.join(run, "rk77.prm"), "wb") as f:
        f.write(b"DATA\\\r\n\r\n\r\n\r\n")


def headless(rk77, sim, run):
    prepare(run)
    sim_proc, link, log = start_sim(sim, run)
    script = os.path.join(run, "bench.script")
    with open(script, "w") as f:
        # The list is B160.MEM, B18.MEM, ALL Files: "ALL Files" copies both.
        f.write("\n".join(["key alt-f"] + ["key down"] * 5 +
                          ["key enter", "key enter", "key end", "key enter"]) + "\n")
    env = dict(os.environ, RK77_COM1=link)
    env.pop("RK77_LINK_CLOCK_RATE", None)
    proc = None
    try:
        proc = subprocess.Popen([rk77, "--headless", "--script", script, "--shots", run],
                                cwd=run, env=env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        figures = watch_transfers(log, proc.pid, proc.poll)
        proc.wait(timeout=60)
    finally:
        for p in (proc, sim_proc):
            if p and p.poll() is None:
                p.terminate()
                p.wait()
    report("headless", figures)


def window(rk77, sim, run):
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("link_bench: Xvfb or xdotool is not installed (setup.sh --test); no window figures")
        return
    display = next(n for n in range(90, 200) if not os.path.exists("/tmp/.X%d-lock" % n))
    xvfb = subprocess.Popen(["Xvfb", ":%d" % display, "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp"], stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL)
    env = dict(os.environ, DISPLAY=":%d" % display)
    env.pop("RK77_LINK_CLOCK_RATE", None)
    proc = sim_proc = None
    try:
        for _ in range(50):
            if subprocess.run(["xdotool", "getdisplaygeometry"], env=env,
                              capture_output=True).returncode == 0:
                break
            time.sleep(0.1)
        prepare(run)
        sim_proc, link, log = start_sim(sim, run)
        env["RK77_COM1"] = link
        trace = os.path.join(run, "trace")
        shutil.rmtree(trace, ignore_errors=True)
        os.makedirs(trace)
        proc = subprocess.Popen([rk77, "--trace", trace], cwd=run, env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

        def shows(text):
            for _ in range(200):
                dumps = sorted(glob.glob(os.path.join(trace, "*.txt")))
                if dumps and text in open(dumps[-1], encoding="utf-8").read():
                    return True
                time.sleep(0.05)
            return False

        def key(*names):
            subprocess.run(["xdotool", "key"] + list(names), env=env)

        if not shows("File"):
            print("link_bench: no menu bar in the window; no window figures")
            return
        ids = subprocess.run(["xdotool", "search", "--name", "^RK77-PC$"], env=env,
                             capture_output=True, text=True).stdout.split()
        if ids:
            subprocess.run(["xdotool", "mousemove", "--window", ids[0], "10", "300"], env=env)
            subprocess.run(["timeout", "5", "xdotool", "windowfocus", "--sync", ids[0]], env=env,
                           capture_output=True)
        key("alt+f")
        shows("Transfer data from RK77")
        key(*["Down"] * 5 + ["Return"])
        if not shows("Enter RK77 File Specification"):
            print("link_bench: the link did not come up in the window; no window figures")
            return
        key("Return")
        shows("ALL Files")
        key("End", "Return")
        figures = watch_transfers(log, proc.pid, proc.poll)
        report("window", figures)
    finally:
        for p in (proc, sim_proc, xvfb):
            if p and p.poll() is None:
                p.terminate()
                p.wait()


def main():
    rk77 = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/rk77")
    sim = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else
                          "build/tools/analyzer-sim/rk77-analyzer-sim")
    for path in (rk77, sim):
        if not os.access(path, os.X_OK):
            print("link_bench: no program at %s; no figures" % path)
            return
    run = tempfile.mkdtemp(prefix="rk77-link-bench-")
    try:
        headless(rk77, sim, run)
        window(rk77, sim, run)
    finally:
        shutil.rmtree(run, ignore_errors=True)


if __name__ == "__main__":
    main()
