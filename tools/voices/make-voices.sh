#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Speaks the names of the fruits and parts into resources/sounds/SND<NAME>.wav:
# festival's us-slt-hts voice (a clear, friendly female voice) slowed to rate 0.8, then sox:
# DC removal, resampling to 44.1 kHz, trimming of the silence around the word, short fades,
# even loudness across the set, 8-bit unsigned PCM (SNDPEAR 16-bit signed) with a fixed
# dither seed. The WAV files are written by wav-from-raw.py with a plain 44-byte header and
# the data padded to an even length, so every run gives the same bytes.
#   tools/voices/make-voices.sh            all 21 sounds
#   tools/voices/make-voices.sh SNDEAR     only the named ones
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
here="$root/tools/voices"
out_dir="$root/resources/sounds"

"$root/scripts/install-deps.sh" --tools

# Loudness target (dBFS RMS of the speech after a K-like weighting) and peak ceiling (dBFS).
loudness_target=-18
peak_ceiling=-1
# Silence around the word is cut at this level, keeping the margins (seconds) before the
# first and after the last sound above it.
silence_threshold=-55d
onset_margin=0.030
release_margin=0.050

work=$(mktemp -d "${TMPDIR:-/tmp}/pippa-voices.XXXXXX")
trap 'rm -rf "$work"' EXIT

# name|text spoken|bits
voices() {
    cat <<'LIST'
SNDLEMON|Lemon|8
SNDCHERRY|Cherry|8
SNDAPPLE|Apple|8
SNDPUMPKIN|Pumpkin|8
SNDPEACH|Peach|8
SNDPINEAPPLE|Pineapple|8
SNDTOMATO|Tomato|8
SNDORANGE|Orange|8
SNDWATERMELON|Watermelon|8
SNDPEAR|Pear|16
SNDBOWTIE|Bow tie|8
SNDEAR|Ear|8
SNDEYE|Eye|8
SNDEYEBROW|Eyebrow|8
SNDHAT|Hat|8
SNDMUSTACHE|Mustache|8
SNDPOCKET|a pocket with the handkerchief|8
SNDWALKINGSTICK|Walking stick|8
SNDWATCH|Watch|8
SNDNOSE|Nose|8
SNDMOUTH|Mouth|8
LIST
}


# One festival run speaks every wanted word into $work/<NAME>.raw.wav (32 kHz, 16 bit).
script="$work/speak.scm"
cat "$here/voice-setup.scm" >"$script"
voices | while IFS='|' read -r name text bits; do
    if [ $# -eq 0 ] || printf '%s\n' "$@" | tr '[:lower:]' '[:upper:]' | grep -qx "$name"; then
        printf '(speak "%s" "%s")\n' "$text" "$work/$name.raw.wav" >>"$script"
    fi
done
festival -b "$script"

level() { # level <file> <field of sox stats> [effects...]
    file=$1
    field=$2
    shift 2
    sox "$file" -n "$@" stats 2>&1 | awk -v f="$field" 'index($0, f) == 1 { print $NF }'
}

for raw in "$work"/*.raw.wav; do
    name=$(basename "$raw" .raw.wav)
    bits=$(voices | awk -F'|' -v n="$name" '$1 == n { print $3 }')
    resampled="$work/$name.44k.wav"
    shaped="$work/$name.f32.wav"
    # Float intermediates: no rounding before the final conversion.
    sox -R "$raw" -e floating-point -b 32 "$resampled" highpass 40 norm -3 rate -v 44100
    # Where the speech starts and ends (first and last sound above the silence threshold);
    # a short margin stays on either side, so soft onsets ("h", "ch", "w") and final
    # consonants ("t", "ch") are not clipped.
    total=$(soxi -D "$resampled")
    sox "$resampled" "$work/lead.wav" silence 1 0.005 "$silence_threshold"
    sox "$resampled" "$work/tail.wav" reverse silence 1 0.005 "$silence_threshold" reverse
    from=$(awk -v t="$total" -v l="$(soxi -D "$work/lead.wav")" -v m="$onset_margin" \
        'BEGIN { s = t - l - m; if (s < 0) s = 0; printf "%.6f", s }')
    to=$(awk -v e="$(soxi -D "$work/tail.wav")" -v t="$total" -v m="$release_margin" \
        'BEGIN { s = e + m; if (s > t) s = t; printf "%.6f", s }')
    sox -R "$resampled" "$shaped" trim "$from" "=$to" fade t 0.005 -0 0.010
    loud=$(level "$shaped" "RMS lev dB" highpass 100 treble 4 1500)
    peak=$(level "$shaped" "Pk lev dB")
    gain=$(awk -v t="$loudness_target" -v l="$loud" -v c="$peak_ceiling" -v p="$peak" \
        'BEGIN { g = t - l; if (p + g > c) g = c - p; printf "%.2f", g }')
    if [ "$bits" = 16 ]; then
        encoding="-e signed-integer -b 16"
    else
        encoding="-e unsigned-integer -b 8"
    fi
    # shellcheck disable=SC2086
    sox -R "$shaped" -t raw $encoding -c 1 -r 44100 "$work/$name.pcm" gain "$gain" dither
    python3 "$here/wav-from-raw.py" "$work/$name.pcm" "$bits" "$out_dir/$name.wav"
    printf '%-16s %5.2f s  gain %6s dB  (loudness %s, peak %s)\n' "$name.wav" \
        "$(soxi -D "$out_dir/$name.wav")" "$gain" "$loud" "$peak"
done
