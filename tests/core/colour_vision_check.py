#!/usr/bin/python3
"""Compares Tinvar's colour-vision simulation with colorspacious (an independent
implementation of the same model, Machado, Oliveira and Fernandes 2009, at full severity) on
every RGB565 colour: each channel within 1/255. Usage: colour_vision_check.py DUMP_PROGRAM"""
import subprocess
import sys

import numpy as np
from colorspacious import cspace_convert

dump = subprocess.run([sys.argv[1]], check=True, capture_output=True, text=True).stdout
table = np.array([line.split() for line in dump.splitlines()], dtype=float)
colours = table[:, 0:3] / 255
worst = 0
for k, kind in enumerate(["protanomaly", "deuteranomaly", "tritanomaly"]):
    space = {"name": "sRGB1+CVD", "cvd_type": kind, "severity": 100}
    theirs = np.clip(cspace_convert(colours, space, "sRGB1"), 0, 1) * 255
    ours = table[:, 3 + 3 * k : 6 + 3 * k]
    difference = np.abs(ours - theirs).max()
    print(f"{kind}: largest difference {difference:.3f} of 255 over {len(table)} colours")
    worst = max(worst, difference)
sys.exit(0 if worst <= 1 else 1)
