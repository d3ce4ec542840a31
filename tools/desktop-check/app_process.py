# SPDX-License-Identifier: GPL-3.0-or-later
"""Running the applications the desktop checks type into: each started,
checked and ended in turn."""

import subprocess
import time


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


def check_each(apps, wanted, announce, scenarios):
    """Yields (app, cells, failures, problem) for each application of `apps`
    named in `wanted` (every one when it is empty): announce(app) is called,
    the application started, scenarios(app, index) run on it (index: its
    place in `apps`) and the application ended. `problem` says why it could
    not start; one application's trouble ends only its own row."""
    for index, app in enumerate(apps):
        if wanted and app.name not in wanted:
            continue
        announce(app)
        problem = app.start()
        cells, failures = {}, []
        try:
            if problem:
                failures = [f'could not run: {problem}']
            else:
                try:
                    cells, failures = scenarios(app, index)
                except Exception as error:  # one application's trouble ends only its row
                    cells, failures = {}, [f'stopped: {error!r}']
        finally:
            app.stop()
        yield app, cells, failures, problem
        time.sleep(1)
