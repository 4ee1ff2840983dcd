#!/usr/bin/env bash
# Renders the same MIDI files with orlim-render and with FluidSynth, both through the
# TimGM6mb bank with FluidSynth's reverb and chorus off, and prints per file the audio
# length, the CPU time (user + system) and realtime factor of each, the ratio of the
# factors, the peak memory of each and the start of a hash of orlim-render's output,
# then the medians. CPU time, not wall time, is compared: on a shared machine the wall
# clock measures the neighbours too.
#
# Usage: bench/render-vs-fluidsynth.sh [--threads N] [FILE.mid ...]
#   --threads N  orlim-render's --threads and FluidSynth's synth.cpu-cores (default 1);
#                with N above 1 the wall time is compared, as that is what threads buy
# Without files it renders the project's own demo song, once and repeated to about
# three minutes, and the real songs of Debian's openttd-openmsx package. orlim-render
# runs with settings of its own and the project's bank folder, so both renderers use
# TimGM6mb whatever the user has set.
#
# ORLIM_BENCH_BIN=DIR measures the programs of another build's bin folder, unbuilt.
# With ORLIM_BENCH_PATHS=1 every song is rendered once more on each instruction-set
# path and with 1, 2 and 4 threads, and the script fails when any output differs.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench
bin=${ORLIM_BENCH_BIN:-build/bin}
if [[ -z "${ORLIM_BENCH_BIN:-}" ]]; then
    # Only what the comparison runs is built, in the main build folder.
    [[ -f build/build.ninja ]] || cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build build --target orlim-render orlim-make-demo kestrow default-gm-sound >/dev/null
fi

threads=1
if [[ "${1:-}" == "--threads" ]]; then
    threads=$2
    shift 2
fi

bank=/usr/share/sounds/sf2/TimGM6mb.sf2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export ORLIM_CONFIG_DIR=$work/settings

files=("$@")
if ((${#files[@]} == 0)); then
    "$bin/orlim-make-demo" "$work/demo.mid"
    "$bin/orlim-make-demo" "$work/demo-3min.mid" 12
    files=("$work/demo.mid" "$work/demo-3min.mid" /usr/share/games/openttd/baseset/openmsx/*.mid)
fi

# Seconds of audio in orlim-render's 16-bit stereo 44.1 kHz file: its 46-byte
# header, then the data.
audio_seconds() {
    awk -v size="$(stat -c %s "$1")" 'BEGIN { printf "%.2f", (size - 46) / (44100 * 4) }'
}

# Runs a command under /usr/bin/time; prints "wall-seconds cpu-seconds peak-kilobytes".
measure() {
    local log=$work/time.log
    /usr/bin/time -f '%e %U %S %M' -o "$log" "$@" >/dev/null 2>"$work/err.log" || { cat "$work/err.log" "$log" >&2; return 1; }
    awk '{ printf "%s %.2f %s\n", $1, $2 + $3, $4 }' "$log"
}

orlim=("$bin/orlim-render" --library "$bin/soundfont")

# Every instruction-set path the machine has, and thread counts, give the same bytes.
check_paths() {
    local file=$1 reference
    reference=$(md5sum <"$work/orlim.wav")
    for path in baseline avx2 avx512; do
        for n in 1 2 4; do
            ORLIM_SIMD=$path "${orlim[@]}" "$file" "$work/other.wav" --threads "$n" >/dev/null 2>&1 || continue
            if [[ $(md5sum <"$work/other.wav") != "$reference" ]]; then
                echo "DIFFERENT BYTES: $(basename "$file") on path $path with $n threads" >&2
                return 1
            fi
        done
    done
}

results=$work/results
printf '%-24s %7s | %7s %7s %6s %6s | %7s %7s %6s %6s | %6s | %s\n' \
    file audio-s orlim-s cpu-s rt-x mem-MB fluid-s cpu-s rt-x mem-MB ratio md5
for file in "${files[@]}"; do
    read -r orlim_wall orlim_cpu orlim_peak < <(measure "${orlim[@]}" --threads "$threads" "$file" "$work/orlim.wav")
    read -r fluid_wall fluid_cpu fluid_peak < <(measure fluidsynth -ni -F "$work/fluid.wav" -r 44100 -R 0 -C 0 \
        -o synth.cpu-cores="$threads" "$bank" "$file")
    audio=$(audio_seconds "$work/orlim.wav")
    hash=$(md5sum <"$work/orlim.wav" | cut -c1-8)
    # One thread: CPU time; more: wall time, which is what the threads shorten.
    awk -v f="$(basename "$file")" -v a="$audio" -v ow="$orlim_wall" -v oc="$orlim_cpu" -v op="$orlim_peak" \
        -v fw="$fluid_wall" -v fc="$fluid_cpu" -v fp="$fluid_peak" -v n="$threads" -v h="$hash" 'BEGIN {
        ot = n > 1 ? ow : oc; ft = n > 1 ? fw : fc
        ot = ot > 0 ? ot : 0.01; ft = ft > 0 ? ft : 0.01
        printf "%-24s %7.2f | %7.2f %7.2f %6.1f %6.1f | %7.2f %7.2f %6.1f %6.1f | %6.2f | %s\n",
            f, a, ow, oc, a / ot, op / 1024, fw, fc, a / ft, fp / 1024, ft / ot, h }' | tee -a "$results"
    if [[ "${ORLIM_BENCH_PATHS:-0}" == 1 ]]; then
        check_paths "$file"
    fi
done
# Medians over the openmsx songs (the demo songs are left out).
grep -v '^demo' "$results" | awk -F'|' '{ split($2, o, " "); split($4, r, " "); print o[3], r[1] }' |
    sort -n -k1 | awk '{ rt[NR] = $1 } END { n = NR; printf "median orlim rt-x over %d songs: %.1f\n", n, (n % 2) ? rt[(n + 1) / 2] : (rt[n / 2] + rt[n / 2 + 1]) / 2 }'
grep -v '^demo' "$results" | awk -F'|' '{ split($4, r, " "); print r[1] }' | sort -n |
    awk '{ v[NR] = $1 } END { n = NR; printf "median ratio: %.2f, lowest: %.2f\n", (n % 2) ? v[(n + 1) / 2] : (v[n / 2] + v[n / 2 + 1]) / 2, v[1] }'
echo "ratio = FluidSynth time / orlim-render time (above 1: orlim-render is faster);" \
    "time = CPU seconds with one thread, wall seconds with more"
