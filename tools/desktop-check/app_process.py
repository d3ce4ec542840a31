# SPDX-License-Identifier: GPL-3.0-or-later
"""Ending an application the desktop checks started."""

import subprocess


def stop(process):
    """Asks the application to quit, and kills it when it has not within 10 s."""
    if not process:
        return
    process.terminate()
    try:
        process.wait(10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
