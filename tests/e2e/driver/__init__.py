"""The end-to-end driver's parts, one job a module.

  common      CheckFailed, the driver's stop on a signal, waiting on a condition
  layout      where the window and its controls lie and what colours they show
  images      screenshots and stored pictures: reading, the difference picture,
              finding one picture in another and telling how two differ
  session     the X server, the window manager, the Wine session and the X tools
  program     one process of a build of the program: starting, waiting, ending
  context     what every check works with, and the report of each check
  runner      a driver script's frame: its stop on a signal, the tools it
              needs, and its session opened, handed to the checks and closed
  panes       what the three panes show, and waiting until they show it
  *_checks    the checks, a module a topic

A check is a function of the context that raises CheckFailed when an
expectation does not hold, and may return a short detail for its "ok" line.
Each check module names its checks as Check values (a line of text and the
function); run_e2e.py lists, for the Linux run and for the run under Wine,
which of them run and in which order. A new topic is a new module of the
same kind and its entries in those lists.

The other scripts beside run_e2e.py build on the same modules: display_e2e.py
on the session, the context and the runner; the accessibility runs on the
session and the images; the X traffic counter (x_traffic.py, a tool of its
own too) on the session.
"""
