"""Times `mirvane-convert --first-100` on large made-up phone exports beside `wc -l`.

For each export size it runs both commands once to warm the page cache, then
RUNS times in turn, and prints the median wall time, the highest peak
resident memory (GNU time's %M) and the throughput. MB is 10^6 bytes.

    /usr/bin/python3 measure.py MIRVANE_CONVERT RUNS
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

import phone_export

SIZES_MB = [16, 60]
RSS_ALLOWANCE_MB = 32  # the reader may hold the file and this much more


def run(command, folder):
    """Runs the command under GNU time; returns (seconds, peak RSS in MB)."""
    rss_file = os.path.join(folder, "rss")
    start = time.perf_counter()
    done = subprocess.run(["/usr/bin/time", "-f", "%M", "-o", rss_file] + command,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    seconds = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)} failed ({done.returncode}):\n"
                 + done.stderr.decode(errors="replace")[-2000:])
    with open(rss_file) as f:
        kib = int(f.read().split()[-1])
    return seconds, kib * 1024 / 1e6


def measure(commands, runs, folder):
    """Median seconds and highest peak RSS of each command, run in turn."""
    results = {name: ([], []) for name in commands}
    for command in commands.values():
        run(command, folder)
    for _ in range(runs):
        for name, command in commands.items():
            seconds, rss = run(command, folder)
            results[name][0].append(seconds)
            results[name][1].append(rss)
    return {name: (statistics.median(s), max(r)) for name, (s, r) in results.items()}


def main(convert, runs):
    header = ("export", "MB", "contacts", "peak RSS MB", "RSS limit MB", "seconds", "MB/s",
              "wc -l seconds")
    rows = []
    with tempfile.TemporaryDirectory(prefix="mirvane-reader-") as folder:
        for size in SIZES_MB:
            path = os.path.join(folder, f"phone-{size}mb.vcf")
            contacts = phone_export.write_export(path, size)
            megabytes = os.path.getsize(path) / 1e6
            figures = measure({
                "convert": [convert, "--first-100", path, os.path.join(folder, "out.bin")],
                "wc": ["wc", "-l", path],
            }, runs, folder)
            seconds, rss = figures["convert"]
            rows.append((f"{size} MB", f"{megabytes:.1f}", str(contacts), f"{rss:.0f}",
                         f"{megabytes + RSS_ALLOWANCE_MB:.0f}", f"{seconds:.3f}",
                         f"{megabytes / seconds:.0f}", f"{figures['wc'][0]:.3f}"))
    widths = [max(len(row[i]) for row in [header] + rows) for i in range(len(header))]
    print(f"mirvane-convert --first-100 FILE OUT.bin, median of {runs} runs")
    for row in [header] + rows:
        print("  ".join(cell.rjust(width) for cell, width in zip(row, widths)))


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    main(sys.argv[1], int(sys.argv[2]))
