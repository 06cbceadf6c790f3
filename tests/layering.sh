#!/bin/bash
# Fails when an #include in src/ runs up the layers: a folder may include its
# own layer and those below it (platform <- board <- eval <- search, book <-
# engine <- shell, uci).
src="${1:?usage: layering.sh SRC_DIR}"
rank() {
  case $1 in
    platform) echo 0 ;; board) echo 1 ;; eval) echo 2 ;; search | book) echo 3 ;; engine) echo 4 ;; shell | uci) echo 5 ;; *) echo 9 ;;
  esac
}
status=0
cd "$src" || exit 2
for file in */*.cpp */*.h; do
  folder=${file%%/*}
  while read -r included; do
    if [ "$(rank "$included")" -gt "$(rank "$folder")" ]; then
      echo "$file includes $included/: up the layers"
      status=1
    fi
  done < <(grep -o '^#include "[a-z_]*/' "$file" | sed 's/#include "//; s/\///')
done
exit $status
