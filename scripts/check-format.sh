#!/usr/bin/env bash
# Fails when a tracked C++ file differs from what clang-format makes of it
# under the repository's .clang-format, and names the files that do.
set -euo pipefail
cd "$(dirname "$0")/.."
formatter=${CLANG_FORMAT:-clang-format}

differing=()
while IFS= read -r -d '' file; do
    if ! "$formatter" --style=file "$file" | cmp -s - "$file"; then
        differing+=("$file")
    fi
done < <(git ls-files -z -- '*.cpp' '*.h')

if [ ${#differing[@]} -gt 0 ]; then
    echo "These files differ from .clang-format (run: $formatter -i <file>):"
    printf '  %s\n' "${differing[@]}"
    exit 1
fi
echo "format: every C++ file follows .clang-format"
