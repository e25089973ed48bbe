#!/usr/bin/env bash
# Holds the sources to the declared layer graph. MANIFEST (written by CMake,
# see cmake/PayslipLayers.cmake) lists the layer targets in order:
#   TARGET FOLDER [links TARGET...] [files FILE...]
# A target may link only targets listed before it. A source file of a layer
# may include a header of ROOT/src only when that header belongs to its own
# target or to one it links: a later layer, a layer it does not link or a
# folder that is no layer fails, naming the file and line. Includes whose
# first folder is not in ROOT/src (Qt, CLI, fmt) are not layers and pass.
#
# usage: check-layers.sh MANIFEST ROOT
# Prints one problem per line and exits 1 when there is any.
set -uo pipefail

if [[ $# -ne 2 ]]; then
    echo "usage: check-layers.sh MANIFEST ROOT" >&2
    exit 2
fi
manifest=$1
root=${2%/}
[[ -r $manifest ]] || { echo "cannot read $manifest" >&2; exit 2; }

declare -A position folderTarget fileTarget links
targets=()
folders=()
problems=0

problem() {
    echo "$1"
    problems=1
}

while read -r -a word; do
    [[ ${#word[@]} -eq 0 || ${word[0]} == \#* ]] && continue
    target=${word[0]}
    folder=${word[1]}
    position[$target]=${#targets[@]}
    targets+=("$target")
    links[$target]=" "
    mode=
    claims=0
    for item in "${word[@]:2}"; do
        case $item in
            links | files) mode=$item ;;
            *)
                if [[ $mode == links ]]; then
                    links[$target]+="$item "
                elif [[ $mode == files ]]; then
                    fileTarget[$item]=$target
                    claims=1
                fi
                ;;
        esac
    done
    if ((claims == 0)); then
        if [[ -n ${folderTarget[$folder]:-} ]]; then
            problem "$folder: ${folderTarget[$folder]} and $target both claim the folder"
        fi
        folderTarget[$folder]=$target
        folders+=("$folder")
    fi
done <"$manifest"

for target in "${targets[@]}"; do
    for linked in ${links[$target]}; do
        if [[ -z ${position[$linked]:-} ]]; then
            problem "$target links $linked, which is no layer"
        elif ((position[$linked] >= position[$target])); then
            problem "$target links $linked, which comes later in the layer order"
        fi
    done
done

# The target a file belongs to (path relative to ROOT): the target claiming
# it, else the target of the deepest layer folder holding it; empty if none.
owner() {
    local path=$1 folder best=
    if [[ -n ${fileTarget[$path]:-} ]]; then
        echo "${fileTarget[$path]}"
        return
    fi
    for folder in "${folders[@]}"; do
        if [[ $path == "$folder"/* && ${#folder} -gt ${#best} ]]; then
            best=$folder
        fi
    done
    [[ -n $best ]] && echo "${folderTarget[$best]}"
}

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^">]+)[">]'

check_file() {
    local path=$1 self=$2 number text header first theirs
    while IFS=: read -r number text; do
        [[ $text =~ $include_pattern ]] || continue
        header=${BASH_REMATCH[1]}
        [[ $header == */* ]] || continue
        first=${header%%/*}
        [[ -d $root/src/$first ]] || continue
        theirs=$(owner "src/$header")
        if [[ -z $theirs ]]; then
            problem "$path:$number: includes $header, which is in no layer"
        elif [[ $theirs == "$self" ]]; then
            continue
        elif ((position[$theirs] > position[$self])); then
            problem "$path:$number: includes $header of $theirs, a later layer than $self"
        elif [[ ${links[$self]} != *" $theirs "* ]]; then
            problem "$path:$number: includes $header of $theirs, which $self does not link"
        fi
    done < <(grep -n -E '^[[:space:]]*#[[:space:]]*include' "$root/$path")
}

# Every source under src/ and in the layer folders outside it (the tools).
mapfile -t files < <(
    cd "$root" && {
        find src -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \)
        for folder in "${folders[@]}"; do
            [[ $folder == src/* || ! -d $folder ]] || find "$folder" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \)
        done
    } | LC_ALL=C sort -u
)

for path in "${files[@]}"; do
    self=$(owner "$path")
    if [[ -z $self ]]; then
        problem "$path: is in no layer folder"
        continue
    fi
    check_file "$path" "$self"
done

exit $problems
