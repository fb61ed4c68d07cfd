#!/usr/bin/env bash
# The real editor, in a real X session (Xvfb), on a list of image files that
# make the image library crash, abort, throw and stall: F5 opens the preview,
# every frame is stepped to and read, and the editor is still there with its
# document; then the editor closes at once while a read is stalling.
# Usage: editor_process_check.sh EDITOR WRITE_HOSTILE_IMAGES
set -euo pipefail
editor=$1 writer=$2
tmp=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null || true; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "editor_process_check: $*" >&2; exit 1; }

"$writer" "$tmp" >"$tmp/names"
cp "$tmp/names" "$tmp/list.ifl"
frames=$(wc -l <"$tmp/names")

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$tmp/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$tmp/display")"
export QT_QPA_PLATFORM=xcb

"$editor" "$tmp/list.ifl" 2>"$tmp/editor.log" &
editor_pid=$!
pids+=("$editor_pid")
find_window() { timeout 30 xdotool search --sync --onlyvisible --name "$1" | head -n1; }
main=$(find_window '^Framewright - list\.ifl') ||
  fail "the editor window did not appear: $(tail -n 20 "$tmp/editor.log")"
press() { xdotool windowfocus --sync "$1" 2>/dev/null || true; xdotool key --clearmodifiers "$2"; }

press "$main" F5
preview=$(find_window '^Framewright Preview') || fail "F5 opened no preview"
for _ in $(seq "$frames"); do
  press "$preview" Right
  sleep 0.3
done
# The stalled reads are given up within seconds.
sleep 7
kill -0 "$editor_pid" 2>/dev/null || fail "the editor died: $(cat "$tmp/editor.log")"
xdotool search --name '^Framewright - list\.ifl' >/dev/null || fail "the editor window is gone"
xdotool search --name '^Framewright Preview' >/dev/null || fail "the preview is gone"

# F5 in the preview reads the failures again, the stalling one among them;
# closing the editor then does not wait for it.
press "$preview" F5
sleep 0.5
press "$main" ctrl+q
start=$(date +%s%N)
for _ in $(seq 50); do kill -0 "$editor_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor was still running 5 s after it was closed"
wait "$editor_pid" || fail "the editor ended with status $?"
echo "editor closed in $((($(date +%s%N) - start) / 1000000)) ms"
# No reader outlives it.
sleep 0.2
if pgrep -f "framewright-image-reader" -P "$editor_pid" >/dev/null; then fail "a reader outlived the editor"; fi
