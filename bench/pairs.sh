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

# pair_summary LABEL_A LABEL_B: the medians of the arrays a_times and b_times
# (milliseconds, one pair per index) and the median of the pairs' ratios A/B.
pair_summary() {
    local ratios=() i
    for i in "${!a_times[@]}"; do
        ratios+=("$(awk -v a="${a_times[i]}" -v b="${b_times[i]}" 'BEGIN { printf "%.3f", a / b }')")
    done
    printf '  %-26s %s ms (Median)\n' "$1:" "$(printf '%s\n' "${a_times[@]}" | median)"
    printf '  %-26s %s ms (Median)\n' "$2:" "$(printf '%s\n' "${b_times[@]}" | median)"
    printf '  Verhältnis der Zeiten:     %s (Median der Paare; alle: %s)\n' \
        "$(printf '%s\n' "${ratios[@]}" | median)" "${ratios[*]}"
}
