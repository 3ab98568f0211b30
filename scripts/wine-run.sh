#!/usr/bin/env bash
# Runs a Windows program under wine64 in a Wine prefix of its own, the test emulator of the Windows
# build: wine-run.sh PREFIX PROGRAM [ARGUMENTS...]. The prefix is made on first use, with a screen of
# KORVANE_WINE_DPI dots per inch when that is set.
set -euo pipefail
# Wine takes an absolute prefix only.
export WINEPREFIX="$(realpath -m "$1")"
shift
export WINEDEBUG=-all
# No .NET or HTML engine: the programs use neither, and a new prefix would offer to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)

if [ ! -f "$WINEPREFIX/.korvane-ready" ]; then
  mkdir -p "$WINEPREFIX"
  # Tests start in parallel: one of them makes the prefix, the others wait for it.
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.korvane-ready" ]; then
      "$wine" wineboot --init > /dev/null 2>&1 || true
      # Without a window manager a dialog takes two seconds to return unless Wine manages its
      # windows itself.
      "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f > /dev/null 2>&1
      # A prefix whose screen has another density than 96 dots per inch, for KORVANE_WINE_DPI set.
      if [ -n "${KORVANE_WINE_DPI:-}" ]; then
        "$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
          /d "$KORVANE_WINE_DPI" /f > /dev/null 2>&1
      fi
      touch "$WINEPREFIX/.korvane-ready"
    fi
  ) 9> "$WINEPREFIX.lock"
fi
exec "$wine" "$@"
