#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-sanitize/ and runs every test there. Any report fails the test it
# happened in (no recovery). Arguments go to ctest, e.g. -R tst_entry.
#   JOBS=<n> tools/sanitize.sh     build and test with n jobs (default: all cores)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
dir="$root/build-sanitize"
jobs="${JOBS:-$(nproc)}"
"$root/tools/deps.sh" test

checks="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
# Leaks are not checked: the toolkit keeps process-wide caches until exit.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# Warnings are shown but do not fail this build: it checks what the code
# does; the normal build (tools/build.sh) is the one that keeps it free of them.
generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
if [ ! -f "$dir/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$dir" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS="$checks" -DCMAKE_CXX_FLAGS="$checks" \
    -DCMAKE_EXE_LINKER_FLAGS="$checks" -DCMAKE_SHARED_LINKER_FLAGS="$checks" \
    -DCMAKE_MODULE_LINKER_FLAGS="$checks" -DCORV_WERROR=OFF
elif ! grep -q '^CORV_WERROR:' "$dir/CMakeCache.txt"; then
  cmake -DCORV_WERROR=OFF "$dir"
fi
# The build runs its own tools (seed database, templates) checked as well.
cmake --build "$dir" --parallel "$jobs"
export QT_QPA_PLATFORM=offscreen
cd "$dir"
ctest --output-on-failure --parallel "$jobs" "$@"
