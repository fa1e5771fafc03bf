"""Qt's QPdfWriter through qt/qtstatement.cpp, built on first use."""

import dataclasses
import json
import os
import subprocess

from layout import pages
from statements import blocks

HERE = os.path.dirname(os.path.abspath(__file__))


def program(workdir):
    exe = os.path.join(workdir, "qtstatement")
    if not os.path.exists(exe):
        flags = subprocess.run(["pkg-config", "--cflags", "--libs", "Qt6Gui"], check=True,
                               capture_output=True, text=True).stdout.split()
        subprocess.run(["g++", "-std=c++17", "-fPIC", "-O1",
                        os.path.join(HERE, "qt", "qtstatement.cpp"), "-o", exe] + flags,
                       check=True)
    return exe


def make(st, out, workdir, env, mode="", letter=0.0, word=0.0, roles=None):
    """mode: percent (letter is 100 for none) or absolute (letter in points)."""
    job = {"pages": [[dataclasses.asdict(i) for i in page] for page in pages(blocks(st))],
           "letterMode": mode, "letter": letter, "word": word, "roles": roles}
    path = os.path.join(workdir, "qt-job.json")
    with open(path, "w") as f:
        json.dump(job, f)
    subprocess.run([program(workdir), path, out], env=dict(env, QT_QPA_PLATFORM="offscreen"),
                   check=True)
