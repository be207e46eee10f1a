#!/bin/sh
# A first run for a newcomer: writes a short PAL DVD program stream (MPEG-2 video, AC-3 audio)
# and a project file with one task that names it into <build>/demo, then starts Quillfen.
# Usage: make_demo.sh [build folder]   (default: build)
set -eu

build=$(cd "${1:-build}" && pwd)
demo="$build/demo"
program="$build/bin/quillfen"
[ -x "$program" ] || { echo "$program is missing: build first (make build)" >&2; exit 1; }
command -v ffmpeg >/dev/null || { echo "ffmpeg is missing: apt-get install ffmpeg" >&2; exit 1; }

mkdir -p "$demo"
source_vob="$demo/VTS_01_1.VOB"
video="$demo/VTS_01_1.m2v"
audio="$demo/VTS_01_1.ac3"
remuxed="$demo/remuxedVTS_01_1.VOB"
dvd="$demo/dvd"
project="$demo/demo.qfp"

# What an earlier demo run produced, so that this one starts afresh.
rm -rf "$video" "$audio" "$remuxed" "$dvd"
mkdir -p "$dvd"

echo "Writing $source_vob"
ffmpeg -nostdin -hide_banner -loglevel error -y \
    -f lavfi -i "testsrc2=size=720x576:rate=25:duration=12" \
    -f lavfi -i "sine=frequency=440:sample_rate=48000:duration=12" \
    -map 0:v -map 1:a \
    -c:v mpeg2video -b:v 6M -maxrate 8M -bufsize 1835k -g 15 -pix_fmt yuv420p -aspect 4:3 \
    -c:a ac3 -b:a 192k -ac 2 \
    -f dvd -muxrate 10080k "$source_vob"

# One task: all three steps, chapters every four seconds, nothing deleted. CR LF line ends.
echo "Writing $project"
{
    printf '1\r\n'
    printf '%s\r\n' "____________________________________" \
        "$source_vob" "$video" "$audio" "$remuxed" "$dvd" "00:00:00,00:00:04,00:00:08" \
        True True True False False False \
        "" "" "" "" "" "" "" ""
} > "$project"

echo "Starting Quillfen: Project > Open... $project, then Start Tasks."
echo "The DVD folder appears in $dvd/VIDEO_TS."
exec "$program"
