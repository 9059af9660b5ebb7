#!/bin/sh
# Writes the demo's background music, games/demo/audio/*.ogg: three short loops of plucked
# chords over a soft pad, synthesised with sox. Run once when the tunes change; the OGG files
# are committed, so neither the build nor the player needs sox (or bc, which this uses too).
set -eu

out="$(cd "$(dirname "$0")/.." && pwd)/audio"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

rate=22050
beat=0.5  # seconds; eight beats a chord

# chord FILE NOTE... : one chord of eight beats; the notes are plucked in turn over a pad of
# the same notes, and the first note is the bass.
chord() {
    file="$1"
    shift
    bars=8
    length=$(echo "$beat * $bars" | bc)
    pad=""
    for note in "$@"; do pad="$pad sine $note"; done
    # The pad: every note at once, quiet, swelling in and out within the chord.
    sox -n -r $rate -c 1 "$work/pad.wav" synth "$length" $pad remix - \
        gain -n -22 fade q 0.6 "$length" 0.8
    # The plucks: the chord's notes one a beat, up and back down.
    set -- "$@" "$2" "$3"
    i=0
    : >"$work/plucks.txt"
    while [ $i -lt $bars ]; do
        n=$(( i % $# + 1 ))
        eval "note=\${$n}"
        sox -n -r $rate -c 1 "$work/p$i.wav" synth $beat pluck "$note" gain -n -8 fade 0 $beat 0.2
        echo "$work/p$i.wav" >>"$work/plucks.txt"
        i=$(( i + 1 ))
    done
    sox $(cat "$work/plucks.txt") "$work/plucks.wav"
    sox -m "$work/pad.wav" "$work/plucks.wav" "$file"
}

# song NAME CHORD... : the chords (notes joined by '+') in order, faded in and out at the
# ends, so a song handed to the next never starts or stops with a click.
song() {
    name="$1"
    shift
    parts=""
    k=0
    for c in "$@"; do
        # shellcheck disable=SC2086
        chord "$work/c$k.wav" $(echo "$c" | tr '+' ' ')
        parts="$parts $work/c$k.wav"
        k=$(( k + 1 ))
    done
    total=$(echo "$beat * 8 * $k" | bc)
    # shellcheck disable=SC2086
    sox $parts "$work/$name.wav" reverb 30 gain -n -3 fade q 1 "$total" 1.5
    sox "$work/$name.wav" -C 0 "$out/$name.ogg"
}

song CityHall C3+E4+G4+C5 G2+D4+G4+B4 A2+C4+E4+A4 F2+C4+F4+A4
song Harbour A2+C4+E4+A4 F2+A3+C4+F4 C3+E4+G4+C5 E2+B3+E4+G4
song Evening F2+A3+C4+F4 D3+F4+A4+D5 B2+D4+F4+B4 C3+E4+G4+C5
