#!/usr/bin/env python3
"""The drawing programs of tools/artwork draw the pictures the application
carries: each program, run into a folder of its own, writes every picture
byte for byte as resources/images holds it, and no picture is drawn by two
programs (whichever ran last would decide what a run by hand leaves).

  drawn_pictures_test.py IMAGES PROGRAM...
"""
import filecmp
import os
import subprocess
import sys
import tempfile


def main():
    images, programs = sys.argv[1], sys.argv[2:]
    drawn_by = {}
    faults = []
    with tempfile.TemporaryDirectory(prefix="drawn-pictures-") as scratch:
        for program in programs:
            name = os.path.basename(program)
            out = os.path.join(scratch, name)
            os.mkdir(out)
            run = subprocess.run([program, out], capture_output=True, text=True)
            if run.returncode != 0:
                faults.append(f"{name} ended with {run.returncode}: {run.stderr.strip()}")
                continue
            for picture in sorted(os.listdir(out)):
                if picture in drawn_by:
                    faults.append(f"{picture!r} is drawn by {drawn_by[picture]} and by {name}")
                    continue
                drawn_by[picture] = name
                committed = os.path.join(images, picture)
                if not os.path.isfile(committed):
                    faults.append(f"{name} draws {picture!r}, which resources/images lacks")
                elif not filecmp.cmp(os.path.join(out, picture), committed, shallow=False):
                    faults.append(f"{name} draws {picture!r} otherwise than resources/images holds it")
    for fault in faults:
        print(fault)
    print(f"{len(drawn_by)} pictures drawn by {len(programs)} programs")
    return 1 if faults or not drawn_by else 0


if __name__ == "__main__":
    sys.exit(main())
