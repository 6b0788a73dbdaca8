# The texts every whole report holds, for the scripts that read reports back from PDF files.
# report_texts_missing <model> <units> <text>: prints each missing text; fails when any is.
report_texts_missing() {
  local model=$1 units=$2 text=$3 missing=0
  local heading="Bq/m3"
  [ "$model" = 6916 ] && heading="Bq/M3"
  [ "$units" = "pCi/l" ] && heading="pCi/l"
  local wants=("Continuous Radon Monitor" "Model Number:" "$model" "Serial Number: 15001"
               "Test Summary" "Exposure Time:" "Error Flags:" "Inspector Signature"
               "Embedded Software Version: 412" "Radon Risk Information"
               "Testing Protocols" "$heading" "or more")
  [ "$model" = 6916 ] && wants+=("hPa")
  [ "$model" = 6916 ] && [ "$units" != "pCi/l" ] && wants+=("between 74.0 and")
  for want in "${wants[@]}"; do
    grep -qF -- "$want" <<<"$text" || { echo "$model: \"$want\" missing"; missing=1; }
  done
  return $missing
}

# The share of an image's pixels near a colour.
colour_share() {
  convert "$1" -fuzz 25% -fill white +opaque "$2" -fill black -opaque "$2" -colorspace Gray \
    -negate -format "%[fx:mean]" info:
}

# report_chart_texts_missing <model> <pdf>: prints each text of the test chart, its title and
# legend, that the first page does not hold as text, its words apart; fails when any is missing.
report_chart_texts_missing() {
  local model=$1 pdf=$2 missing=0 text want
  text=$(pdftotext -f 1 -l 1 "$pdf" - | tr -s ' \n' '  ')
  local wants=("Continuous Radon Monitor Model $model S/N: 15001" "Motion Errors" "Action Level")
  [ "$model" = 6916 ] && wants+=("Rel % Humidity")
  for want in "${wants[@]}"; do
    grep -qF -- "$want" <<<"$text" || { echo "$model: chart text \"$want\" missing"; missing=1; }
  done
  return $missing
}

# report_chart_missing <model> <pdf>: prints what shows that the test chart is not on the first
# page: its texts, and inside the chart area (the lower half of the page) the black of its radon
# series, axes and labels and the red of its action-level line and motion points; fails when
# any is missing. What is drawn after the chart (the markers, the action-level label and the
# summary row) alone has less than a third of the black asked for.
report_chart_missing() {
  local model=$1 pdf=$2 missing=0
  report_chart_texts_missing "$model" "$pdf" || missing=1
  local dir; dir=$(mktemp -d)
  pdftoppm -r 100 -f 1 -l 1 -singlefile -png "$pdf" "$dir/page"
  local w h; read -r w h < <(identify -format "%w %h" "$dir/page.png")
  convert "$dir/page.png" -crop "$((w * 75 / 100))x$((h * 40 / 100))+$((w * 5 / 100))+$((h / 2))" \
    +repage "$dir/chart.png"
  local black red
  black=$(colour_share "$dir/chart.png" black)
  red=$(colour_share "$dir/chart.png" red)
  rm -rf "$dir"
  echo "$model: chart area $black black, $red red"
  awk -v b="$black" -v r="$red" 'BEGIN { exit !(b > 0.005 && r > 0.001) }' \
    || { echo "$model: the chart area lacks the chart"; missing=1; }
  return $missing
}

# report_legend_samples_undashed <pdf>: prints each legend sample of a dashed sensor line of the
# first page's chart that shows no dashes: the sample left of its item's text, rendered at 300
# dots per inch, along its row of most ink of its colour, has a gap (two dashes or more), and a
# dash and dot line's second piece is a dot (at most half its first); fails when any has not.
report_legend_samples_undashed() {
  local pdf=$1 undashed=0 dir line word colour dotted box x0 y0 x1 y1 pieces runs
  dir=$(mktemp -d)
  pdftoppm -r 300 -f 1 -l 1 -singlefile -png "$pdf" "$dir/page"
  pdftotext -f 1 -l 1 -bbox "$pdf" "$dir/words.html"
  for line in "Temp red 0" "Press lime 1" "Rel blue 1"; do
    read -r word colour dotted <<<"$line"
    box=$(sed -n "s/.*xMin=\"\([0-9.]*\)\" yMin=\"\([0-9.]*\)\" xMax=\"[0-9.]*\" yMax=\"\([0-9.]*\)\">$word<.*/\1 \2 \3/p" \
            "$dir/words.html" | tail -1)
    [ -n "$box" ] || { echo "$pdf: legend item $word missing"; undashed=1; continue; }
    # From 0.4 inch left of the item's text to the text, its height and as much again around.
    read -r x0 y0 x1 y1 < <(awk -v b="$box" 'BEGIN { split(b, v, " "); h = v[3] - v[2];
      printf "%d %d %d %d\n", (v[1] - 28.8) * 300 / 72, (v[2] - h / 2) * 300 / 72,
                               v[1] * 300 / 72, (v[3] + h / 2) * 300 / 72 }')
    pieces=$(convert "$dir/page.png" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage \
               -fuzz 25% -fill white +opaque "$colour" -fill black -opaque "$colour" \
               -compress none pbm:- | awk '
      NR == 2 { w = $1; next } NR < 3 { next }
      { for (i = 1; i <= NF; ++i) { bits = bits $i; if (length(bits) == w) { row[n++] = bits; bits = "" } } }
      END {
        for (r = 0; r < n; ++r) { c = gsub(/1/, "1", row[r]); if (c > most) { most = c; best = row[r] } }
        out = ""; run = 0
        for (i = 1; i <= w + 1; ++i) {
          if (i <= w && substr(best, i, 1) == "1") { ++run; continue }
          if (run) { out = out " " run; run = 0 }
        }
        print out }')
    echo "$pdf: legend sample of $word, pieces of$pieces pixels"
    read -r -a runs <<<"$pieces"
    if [ "${#runs[@]}" -lt 2 ]; then
      echo "$pdf: the legend sample of $word shows no dashes"; undashed=1
    elif [ "$dotted" = 1 ] && [ $((2 * runs[1])) -gt "${runs[0]}" ]; then
      echo "$pdf: the legend sample of $word shows no dot"; undashed=1
    fi
  done
  rm -rf "$dir"
  return $undashed
}
