# Sourced by the include tests. read_include_hit HIT splits one line of `grep -n` output over
# application includes ("FILE:LINE:#include "brevik/..."" or the <brevik/...> form) into $file,
# $number and $included (the path after "brevik/"); false for a line that names no such include.
# grep's selection of every kind of C++ file.
cxx_files=(--include='*.h' --include='*.hh' --include='*.hpp' --include='*.hxx' --include='*.h++'
           --include='*.inl' --include='*.ipp' --include='*.tpp' --include='*.c' --include='*.cc'
           --include='*.cpp' --include='*.cxx' --include='*.c++')
include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*["<]brevik/[^">]+[">]'

read_include_hit() {
    file=${1%%:*}
    local rest=${1#*:}
    number=${rest%%:*}
    local text=${rest#*:}
    [[ $text =~ [\"\<]brevik/([^\"\>]+)[\"\>] ]] || return 1
    included=${BASH_REMATCH[1]}
}
