# Shared by the timing scripts (sourced): the milliseconds of a command, the
# median of numbers on stdin, and the summary of paired runs.

ms() {
    local start end
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    echo $(((end - start) / 1000000))
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# summary_line LABEL TEXT: the label with its colon in a column of 26
# characters, then TEXT. Counted in characters, as printf would count the two
# bytes of an ü.
summary_line() {
    local LC_ALL=C.UTF-8
    local pad=$((25 - ${#1}))
    ((pad > 0)) || pad=0
    printf '  %s:%*s %s\n' "$1" "$pad" '' "$2"
}

# time_median LABEL NAME: the median of the array NAME (milliseconds).
time_median() {
    local -n times_=$2
    summary_line "$1" "$(printf '%s\n' "${times_[@]}" | median) ms (Median)"
}

# ratio_median LABEL NAME_A NAME_B: the median of the ratios A/B of the
# arrays NAME_A and NAME_B, one pair per index, and all of them.
ratio_median() {
    local -n a_=$2 b_=$3
    local ratios=() i
    for i in "${!a_[@]}"; do
        ratios+=("$(awk -v a="${a_[i]}" -v b="${b_[i]}" 'BEGIN { printf "%.3f", a / b }')")
    done
    summary_line "$1" \
        "$(printf '%s\n' "${ratios[@]}" | median) (Median der Paare; alle: ${ratios[*]})"
}

# pair_summary LABEL_A LABEL_B: the medians of the arrays a_times and b_times
# and of the pairs' ratios A/B.
pair_summary() {
    time_median "$1" a_times
    time_median "$2" b_times
    ratio_median "Verhältnis der Zeiten" a_times b_times
}
