#!/usr/bin/env bash
# The Windows program file on its own: it imports only DLLs every Windows has (no zlib1.dll,
# SDL2.dll or libstdc++ beside it: Wine has some of those, Windows does not), and it carries the
# icon MAINICON, the Czech version record that Explorer shows, and the manifest that declares it
# DPI-aware (per-monitor v2, per-monitor and system-aware before that) on Windows 10 and 11.
#
#   program_file_test.sh KVONDACI.EXE
set -uo pipefail

readonly exe=$1
here=$(cd "$(dirname "$0")" && pwd)
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# DLLs of Windows itself (lower case), as far as an SDL program can need them.
declare -A system_dll
for dll in advapi32 cfgmgr32 comdlg32 d3d9 d3d11 dinput8 dxgi gdi32 hid imm32 kernel32 msvcrt \
  ole32 oleaut32 opengl32 setupapi shell32 shlwapi user32 version winmm ws2_32; do
  system_dll[$dll.dll]=1
done
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^\s*DLL Name: //p')
[[ -n $imports ]] || fail "no imports read from $exe"
for dll in $imports; do
  [[ -n ${system_dll[${dll,,}]:-} ]] || fail "imports $dll, which is not part of Windows"
done
[[ $failed == 0 ]] && echo "ok: imports only Windows DLLs: ${imports//$'\n'/ }"

resources=$(python3 "$here/pe_resources.py" "$exe") || fail "cannot read the resources"
expected=(
  "IconGroup=MAINICON"
  "VersionLanguage=0405"
  "FILEVERSION=1.0.0.0"
  "PRODUCTVERSION=1.0.0.0"
  "040504E2/FileVersion=1.0.0.0"
  "040504E2/ProductVersion=1.0.0.0"
  "040504E2/ProductName=Kvondáci"
  "040504E2/OriginalFilename=kvondaci.exe"
  "Translation=0x0405,0x04e2"
  "Manifest=1"
  "Manifest/dpiAwareness=PerMonitorV2, PerMonitor"
  "Manifest/dpiAware=true/pm"
  "Manifest/supportedOS={8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"
)
for line in "${expected[@]}"; do
  grep -Fxq -- "$line" <<<"$resources" || fail "resource $line missing (found: ${resources//$'\n'/ })"
done
[[ $failed == 0 ]] && echo "ok: resources ${expected[*]}"

subsystem=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^Subsystem\s*[0-9a-f]*\s*//p')
[[ $subsystem == "(Windows GUI)" ]] || fail "subsystem $subsystem, not a windowed program without a console"
exit $failed
