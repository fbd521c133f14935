#!/usr/bin/env bash
# Runs one end-to-end script headless; see run_script.py.
exec python3 "$(dirname "$0")/run_script.py" "$@"
