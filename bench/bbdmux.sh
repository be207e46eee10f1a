#!/bin/bash
# Throughput and peak memory of bbdmux on a 1 GiB program stream, beside cat, dd and ffmpeg.
#
#   bench/bbdmux.sh [BBDMUX]
#
# BBDMUX defaults to build/bin/bbdmux. The 1 GiB stream and the outputs go to a fresh folder
# under ${TMPDIR:-/tmp} (removed at the end; set KEEP=1 to keep it). Every command reads the
# stream from the page cache, which is warmed first. The commands run in RUNS (5) interleaved
# rounds; each figure is the median of its runs, with the fastest and slowest beside it.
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
load0=$(cut -d ' ' -f 1-3 /proc/loadavg)

now() { date +%s%N; }

# run NAME COMMAND...: one run of the command with $work/out removed first; appends its wall
# time in seconds to times[NAME] and keeps the largest peak memory in KiB in peak[NAME] when
# /usr/bin/time exists.
declare -A times peak
run() {
    local name=$1 t0 t1 kb
    shift
    rm -f "$work/out"
    sync
    t0=$(now)
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f %M -o "$work/rss" "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    else
        "$@" >/dev/null 2>"$work/err" || { cat "$work/err" >&2; exit 1; }
    fi
    t1=$(now)
    times[$name]+=" $(awk -v a="$t0" -v b="$t1" 'BEGIN { printf "%.4f", (b - a) / 1e9 }')"
    if [ -f "$work/rss" ]; then
        kb=$(tail -n 1 "$work/rss")
        if [ -z "${peak[$name]:-}" ] || [ "$kb" -gt "${peak[$name]}" ]; then peak[$name]=$kb; fi
    fi
}

# stat_of NAME: "median min max" of the times of NAME.
stat_of() {
    tr ' ' '\n' <<<"${times[$1]}" | sed '/^$/d' | sort -g | awk '
        { v[NR] = $1 }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.4f %.4f %.4f", m, v[1], v[NR] }'
}

# rate SECONDS [BYTES]: MiB/s for BYTES (default: the source's size) in that time.
rate() { awk -v n="${2:-$size}" -v s="$1" 'BEGIN { printf "%.0f", n / 1048576 / s }'; }

out="$work/out"
# A first video run gives the size of the video stream, which dd then writes too. dd copies in
# cat's own block size: with 1 MiB blocks it often took several times longer on the development
# VM, all of it in the kernel, which would make it no floor at all.
"$bbdmux" "$src" 0xe0 "$out"
video_bytes=$(stat -c %s "$out")

# Every round runs each command once, so that a slow spell of the machine falls on all of them.
for ((r = 0; r < runs; r++)); do
    run cat cat "$src"
    run dd dd if="$src" of="$out" bs=128K count="$video_bytes" iflag=count_bytes
    run video "$bbdmux" "$src" 0xe0 "$out"
    run audio "$bbdmux" "$src" 0xbd "$out" 0x80
    run ffmpeg ffmpeg -nostdin -v error -y -i "$src" -map 0:v -c copy -f mpeg2video "$out"
done
video_kb=${peak[video]:-} audio_kb=${peak[audio]:-}

echo "source: $size bytes ($copies copies of a $piece-byte fixture) read from the page cache;"
echo "video stream: $video_bytes bytes; outputs written to $work"
echo "$runs interleaved rounds; load average before: $load0"
printf '%-42s %8s   %6s   %8s %8s\n' "" "median" "" "min" "max"
declare -A median
line() {
    local m lo hi
    read -r m lo hi <<<"$(stat_of "$1")"
    median[$1]=$m
    printf '%-42s %8s s %6s MiB/s  %8s %8s\n' "$2" "$m" "$(rate "$m" "${3:-}")" "$lo" "$hi"
}
line cat "cat SRC >/dev/null"
line dd "dd SRC to OUT, as many bytes as the video" "$video_bytes"
line video "bbdmux SRC 0xe0 OUT"
line audio "bbdmux SRC 0xbd OUT 0x80"
line ffmpeg "ffmpeg -map 0:v -c copy -f mpeg2video OUT"
echo "(MiB/s: the bytes read over the time; dd reads and writes the video's size, the others read it all)"
awk -v c="${median[cat]}" -v k="${median[dd]}" -v v="${median[video]}" \
    -v a="${median[audio]}" -v f="${median[ffmpeg]}" 'BEGIN {
    printf "rate ratios of the medians (higher is faster):\n"
    printf "  bbdmux video to OUT       / cat to /dev/null  %.2f  (target >= 0.5)\n", c / v
    printf "  bbdmux video to OUT       / dd to OUT         %.2f  (dd: the least a program that writes the video pays)\n", k / v
    printf "  dd to OUT                 / cat to /dev/null  %.2f\n", c / k
    printf "  bbdmux audio to OUT       / cat to /dev/null  %.2f\n", c / a
    printf "  bbdmux video to OUT       / ffmpeg to OUT     %.2f  (target > 1)\n", f / v
}'
if [ -n "$video_kb" ]; then
    printf 'bbdmux peak memory (max RSS): %s KiB video, %s KiB audio  (target < 16384)\n' "$video_kb" "$audio_kb"
else
    echo "bbdmux peak memory: not measured (/usr/bin/time is missing: apt-get install time)"
fi
