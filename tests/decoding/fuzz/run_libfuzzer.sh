#!/usr/bin/env bash
# Builds the FEC fuzz targets with clang's libFuzzer (plus AddressSanitizer and UBSan) in a build
# tree of their own and runs each for a short time. Exit status 77 (a skipped test) when clang or
# its fuzzer runtime is missing.
# Usage: run_libfuzzer.sh <source dir> <build dir> <seconds per target> [<target>=<L1>,<L2>,...]...
# Each <target>=<lengths> seeds that target's corpus with one random input of each length (the
# sizes its decoder takes), so that the run starts from inputs that reach past the size check.
set -euo pipefail
source_dir=$1
build_dir=$2
seconds=$3
shift 3

if ! command -v clang++ >/dev/null ||
   ! compgen -G "/usr/lib/llvm-*/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a" >/dev/null; then
  echo "clang with libFuzzer is not installed"
  exit 77
fi

cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTARNGND_LIBFUZZER=ON \
  -DTARNGND_BUILD_BENCHMARKS=OFF \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined" \
  >/dev/null
targets=(fuzz_ao40 fuzz_ra_decode_frame)
cmake --build "$build_dir" -j 2 --target "${targets[@]}"

for seeds in "$@"; do
  target=${seeds%%=*}
  mkdir -p "$build_dir/corpus/$target"
  IFS=, read -r -a lengths <<< "${seeds#*=}"
  for length in "${lengths[@]}"; do
    seed="$build_dir/corpus/$target/seed_$length"
    [ -e "$seed" ] || head -c "$length" /dev/urandom > "$seed"
  done
done

for target in "${targets[@]}"; do
  corpus="$build_dir/corpus/$target"
  mkdir -p "$corpus"
  "$build_dir/tests/decoding/fuzz/$target" -max_total_time="$seconds" -max_len=17000 -rss_limit_mb=2048 \
    -print_final_stats=1 "$corpus"
done
