#!/usr/bin/env bash
# The soak: the real program for an hour (or the seconds given) in a real X window, a 3-hour
# recording playing at speed 2.0, typing, F8, F9, F12, the speed keys and a save every minute,
# driven from outside with xdotool. The resident memory is sampled every 10 s; at the end the
# first, last and highest figures and the slope per hour are printed.
#   xvfb-run -a -s "-screen 0 1280x800x24" bench/soak.sh build/release/src/tavrilo [seconds]
set -euo pipefail

binary=$(realpath "$1")
seconds=${2:-3600}
work=$(mktemp -d)
trap 'kill "${program:-0}" "${wm:-0}" 2>/dev/null || true; rm -rf "$work"' EXIT

mkdir -p "$work/program" "$work/recordings" "$work/home"
cp "$binary" "$work/program/tavrilo"
cp "$(dirname "$binary")/Time.ini" "$work/program/Time.ini"
recording="$work/recordings/soak.mp3"
ffmpeg -loglevel error -f lavfi -i "sine=frequency=440:duration=10800" -ac 1 -b:a 24k "$recording"

openbox --sm-disable & wm=$!
sleep 1
XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config" LANG=zh_CN.UTF-8 \
    "$work/program/tavrilo" >/dev/null 2>&1 & program=$!

window=""
for _ in $(seq 60); do
    window=$(xdotool search --onlyvisible --pid "$program" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.5
done
[ -n "$window" ] || { echo "the window did not come"; exit 1; }
sleep 1

key() { xdotool windowactivate --sync "$window" key --clearmodifiers "$@"; }
click() { xdotool windowactivate --sync "$window" mousemove --window "$window" "$1" "$2" click 1; sleep 0.3; }

# 打开 → 加载音视频, the recording's path, the notice.
click 20 10
click 50 35
sleep 1
xdotool type --delay 20 "$recording"
xdotool key Return
sleep 2
xdotool key Return
sleep 1
click 400 300
for _ in $(seq 10); do key ctrl+Up; done # speed 2.0
key space

rss() { awk '/^VmRSS/ { print $2 }' "/proc/$program/status"; }
samples="$work/rss.txt"
start=$(date +%s)
second=0
while [ "$second" -lt "$seconds" ]; do
    kill -0 "$program" 2>/dev/null || { echo "the program ended at ${second} s"; exit 1; }
    xdotool windowactivate --sync "$window" type --delay 30 "abc123"
    (( second % 10 == 0 )) && { echo "$second $(rss)" >> "$samples"; key F8; }
    (( second % 15 == 0 )) && key F9
    (( second % 20 == 0 )) && key F12
    (( second % 30 == 0 )) && { key ctrl+Down; key ctrl+Up; }
    (( second % 60 == 59 )) && { key Return; key ctrl+s; }
    sleep 0.7
    second=$(( $(date +%s) - start ))
done

awk '
    { t[NR] = $1 / 3600; m[NR] = $2 / 1024; if ($2 > high) high = $2 }
    END {
        n = NR; for (i = 1; i <= n; i++) { st += t[i]; sm += m[i] }
        for (i = 1; i <= n; i++) { sxy += (t[i] - st / n) * (m[i] - sm / n); sxx += (t[i] - st / n) ^ 2 }
        printf "samples %d over %.0f s\n", n, t[n] * 3600
        printf "resident memory: first %.1f MB, last %.1f MB, highest %.1f MB\n", m[1], m[n], high / 1024
        slope = 0; if (sxx > 0) slope = sxy / sxx
        printf "slope %.2f MB per hour\n", slope
    }' "$samples"
echo "transcripts saved: $(ls "$work/recordings/soak" | wc -l)"
