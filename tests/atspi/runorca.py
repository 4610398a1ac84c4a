"""Starts Orca as /usr/bin/orca starts it, with two differences a test needs: Orca's debug log
goes to standard output a line at a time (the file of --debug-file is written in blocks, so its
last lines would arrive only when Orca ends), and it starts beside any other Orca on the machine
(/usr/bin/orca refuses to while the same account runs one, even in another session).

Usage: runorca.py <folder of Orca's settings>
"""
import sys

from orca import debug

sys.stdout.reconfigure(encoding="utf-8", line_buffering=True)
debug.debugLevel = debug.LEVEL_INFO
debug.debugFile = sys.stdout

from orca import orca  # noqa: E402 (the debug log is set before Orca's start reads it)

manager = orca.getSettingsManager()
manager.activate(sys.argv[1], {})
sys.path.insert(0, manager.getPrefsDir())
sys.exit(orca.main())
