#!/bin/bash
# Throughput and peak memory of bbdmux on a 1 GiB program stream, beside cat and ffmpeg.
#
#   bench/bbdmux.sh [BBDMUX]
#
# BBDMUX defaults to build/bin/bbdmux. The 1 GiB stream and the outputs go to a fresh folder
# under ${TMPDIR:-/tmp} (removed at the end; set KEEP=1 to keep it). Every command reads the
# stream from the page cache, which is warmed first; each figure is the best of RUNS (5) runs.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bbdmux=${1:-$here/../build/bin/bbdmux}
runs=${RUNS:-5}
[ -x "$bbdmux" ] || { echo "bbdmux not found at $bbdmux (build first, or pass its path)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is needed (apt-get install ffmpeg)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/bbdmux-bench.XXXXXX")
[ "${KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT

# The test fixture's stream (tests/support/core/fixture.cpp): 10 s of PAL MPEG-2 at 8 Mbit/s with AC-3.
ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i testsrc2=size=720x576:rate=25:duration=10 \
    -f lavfi -i sine=frequency=1000:sample_rate=48000:duration=10 \
    -map 0:v -map 1:a -c:v mpeg2video -b:v 8M -minrate 8M -maxrate 8M -bufsize 1835k -g 15 \
    -pix_fmt yuv420p -aspect 4:3 -c:a ac3 -b:a 448k -ac 2 -f dvd -muxrate 10080k "$work/piece.vob"

# Program streams can be concatenated: whole copies until the file reaches 1 GiB.
piece=$(stat -c %s "$work/piece.vob")
copies=$(( (1073741824 + piece - 1) / piece ))
src="$work/source.vob"
for ((i = 0; i < copies; i++)); do cat "$work/piece.vob"; done >"$src"
size=$(stat -c %s "$src")
cat "$src" >/dev/null
cat "$src" >/dev/null

now() { date +%s%N; }

# best COMMAND...: runs the command RUNS times (removing $work/out first) and keeps the
# shortest wall time in seconds in best_s; peak memory in KiB in best_kb when /usr/bin/time exists.
best() {
    best_s=""
    best_kb=""
    for ((r = 0; r < runs; r++)); do
        rm -f "$work/out"
        sync
        local t0 t1 kb
        t0=$(now)
        if [ -x /usr/bin/time ]; then
            /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
        else
            "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
        fi
        t1=$(now)
        local s
        s=$(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')
        if [ -z "$best_s" ] || awk -v a="$s" -v b="$best_s" 'BEGIN { exit !(a < b) }'; then best_s=$s; fi
        if [ -f "$work/rss" ]; then
            kb=$(tail -n 1 "$work/rss")
            if [ -z "$best_kb" ] || [ "$kb" -gt "$best_kb" ]; then best_kb=$kb; fi
        fi
    done
}

rate() { awk -v n="$size" -v s="$1" 'BEGIN { printf "%.0f", n / 1048576 / s }'; }

out="$work/out"
best cat "$src"
cat_s=$best_s
best dd if="$src" of="$out" bs=1M
copy_s=$best_s
best "$bbdmux" "$src" 0xe0 "$out"
video_s=$best_s video_kb=$best_kb
video_bytes=$(stat -c %s "$out")
best "$bbdmux" "$src" 0xe0 /dev/null
null_s=$best_s
best "$bbdmux" "$src" 0xbd "$out" 0x80
audio_s=$best_s audio_kb=$best_kb
best ffmpeg -nostdin -v error -y -i "$src" -map 0:v -c copy -f mpeg2video "$out"
ffmpeg_s=$best_s
best ffmpeg -nostdin -v error -y -i "$src" -map 0:v -c copy -f mpeg2video /dev/null
ffnull_s=$best_s

echo "source: $size bytes ($copies copies of a $piece-byte fixture) read from the page cache;"
echo "outputs written to $work; best of $runs runs"
line() { printf '%-42s %8s s %6s MiB/s\n' "$1" "$2" "$(rate "$2")"; }
line "cat SRC >/dev/null" "$cat_s"
line "dd if=SRC of=OUT bs=1M" "$copy_s"
line "bbdmux SRC 0xe0 OUT" "$video_s"
line "bbdmux SRC 0xe0 /dev/null" "$null_s"
line "bbdmux SRC 0xbd OUT 0x80" "$audio_s"
line "ffmpeg -map 0:v -c copy -f mpeg2video OUT" "$ffmpeg_s"
line "ffmpeg ... /dev/null" "$ffnull_s"
echo "video stream written: $video_bytes bytes"
awk -v c="$cat_s" -v k="$copy_s" -v v="$video_s" -v n="$null_s" -v a="$audio_s" -v f="$ffmpeg_s" -v fn="$ffnull_s" 'BEGIN {
    printf "rate ratios (higher is faster):\n"
    printf "  bbdmux video to OUT       / cat to /dev/null  %.2f  (target >= 0.5)\n", c / v
    printf "  dd to OUT                 / cat to /dev/null  %.2f  (what writing the file through memory allows)\n", c / k
    printf "  bbdmux video to OUT       / dd to OUT         %.2f\n", k / v
    printf "  bbdmux video to /dev/null / cat to /dev/null  %.2f\n", c / n
    printf "  bbdmux audio to OUT       / cat to /dev/null  %.2f\n", c / a
    printf "  bbdmux video to OUT       / ffmpeg to OUT     %.2f  (target > 1)\n", f / v
    printf "  bbdmux to /dev/null       / ffmpeg /dev/null  %.2f\n", fn / n
}'
if [ -n "$video_kb" ]; then
    printf 'bbdmux peak memory (max RSS): %s KiB video, %s KiB audio  (target < 16384)\n' "$video_kb" "$audio_kb"
else
    echo "bbdmux peak memory: not measured (/usr/bin/time is missing: apt-get install time)"
fi
