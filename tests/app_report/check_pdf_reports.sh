#!/usr/bin/env bash
# Checks the report PDF files the Print to PDF test wrote: each is a valid file (qpdf), has the
# preview's page count, holds the report's texts and its own customer name as selectable text
# (pdftotext) and no other's, has the test chart on its first page, and its first page rendered
# by poppler has the layout of the preview's first page; a chart squeezed below a letter head
# keeps its texts' spacing; the legend samples of a 6916's dashed sensor lines show their dashes,
# below a letter head too. Leaves the renderings beside the files to look at.
# Usage: check_pdf_reports.sh <check file> <output folder>
set -euo pipefail
check=$1 out=$2
source "$(dirname "$0")/report_texts.sh"
[ -s "$check" ] || { echo "the test wrote no check file"; exit 1; }
cd "$out"
status=0
fail() { echo "FAIL: $*"; status=1; }
tokens=$(awk '{print $1}' "$check")

# The PDF page is the whole sheet, the preview page the printable area at screen resolution;
# the report lays out by fractions of its page, so the rendering is scaled onto the preview's
# size. The preview's screen fonts set letters a little narrower than the PDF's, so the pages
# are compared as means of 16 x 16 pixel blocks (about a text line): the difference must stay
# small beside the difference the page makes to white paper. A page one line or a few letters
# off does not pass.
compare_first_page() {
  local pdf=$1 preview=$2 name=${1%.pdf}
  pdftoppm -r 100 -f 1 -l 1 -singlefile -png "$pdf" "$name-pdf1"
  local size; size=$(identify -format "%wx%h" "$preview")
  convert "$name-pdf1.png" -resize "$size!" -colorspace Gray -scale 6.25% "$name-a.png"
  convert "$preview" -colorspace Gray -scale 6.25% "$name-b.png"
  convert "$name-b.png" -fill white -colorize 100 "$name-w.png"
  local diff ink
  diff=$( (compare -metric MAE "$name-a.png" "$name-b.png" null: 2>&1 || true) | sed 's/.*(\(.*\))/\1/')
  ink=$( (compare -metric MAE "$name-w.png" "$name-b.png" null: 2>&1 || true) | sed 's/.*(\(.*\))/\1/')
  echo "$pdf page 1 against the preview: difference $diff, ink $ink"
  awk -v d="$diff" -v i="$ink" 'BEGIN { exit !(i > 0.005 && d < 0.3 * i) }' \
    || fail "$pdf page 1 differs from the preview: $diff (ink $ink)"
}

# Every page after the first (which holds the chart's own fonts) is set in the report's face.
report_faces_differ() {
  local pdf=$1 pages=$2 page fonts
  for page in $(seq 2 "$pages"); do
    fonts=$(pdffonts -f "$page" -l "$page" "$pdf" | awk 'NR > 2 {print $1}' | sort -u | tr '\n' ' ')
    grep -qvE '^(Times-[A-Za-z]+ )+$' <<<"$fonts" && { echo "$pdf page $page: $fonts"; return 0; }
  done
  return 1
}

# A signature of navy ink on a transparent ground, in the upper half of the first page: inside
# the ink's bounds the ground is the paper, with no black where the picture is transparent.
check_transparent_ground() {
  local pdf=$1 name=${1%.pdf} box black
  pdftoppm -r 150 -f 1 -l 1 -singlefile -png "$pdf" "$name-page1"
  convert "$name-page1.png" -gravity North -crop 100%x55%+0+0 +repage "$name-top.png"
  box=$(convert "$name-top.png" -fuzz 12% -fill white +opaque "#000080" -fill black \
          -opaque "#000080" -format "%@" info:)
  convert "$name-top.png" -crop "$box" +repage "$name-ink.png"
  black=$(colour_share "$name-ink.png" black)
  echo "$pdf: signature ink within $box, black share of it $black"
  awk -v b="$black" 'BEGIN { exit !(b < 0.02) }' || fail "$pdf: the signature's transparent ground is black"
}

while read -r token model units pages pdf preview; do
  [ -s "$pdf" ] || { fail "$pdf missing"; continue; }
  qpdf --check "$pdf" >/dev/null 2>&1 || fail "$pdf: qpdf --check: $(qpdf --check "$pdf" 2>&1 | tail -3)"
  got=$(pdfinfo "$pdf" | awk '/^Pages:/ {print $2}')
  echo "$pdf ($model, $units): $got pages"
  [ "$got" = "$pages" ] || fail "$pdf: $got pages, the preview had $pages"
  text=$(pdftotext -layout "$pdf" -)
  report_texts_missing "$model" "$units" "$text" || fail "$pdf lacks report texts"
  report_chart_missing "$model" "$pdf" || fail "$pdf lacks the test chart"
  grep -qF "$token" <<<"$text" || fail "$pdf: customer name $token missing"
  for other in $tokens; do
    [ "$other" = "$token" ] || ! grep -qF "$other" <<<"$text" || fail "$pdf holds $other too"
  done
  report_faces_differ "$pdf" "$got" && fail "$pdf: a page after the first is not set in the report's face"
  compare_first_page "$pdf" "$preview"
  if [ "$model" = 6916 ]; then
    report_legend_samples_undashed "$pdf" || fail "$pdf: a legend sample shows no dashes"
  fi
done <"$check"
# Reports whose chart lies in a rectangle of other proportions than its own (below a letter
# head of 2 inches): the chart's texts keep their spacing, and the legend's samples, as short as
# the texts print, their dashes.
if [ -s squeezed.txt ]; then
  while read -r model pdf; do
    report_chart_texts_missing "$model" "$pdf" || fail "$pdf: the chart's texts lost their spacing"
    report_legend_samples_undashed "$pdf" || fail "$pdf: a legend sample shows no dashes"
  done <squeezed.txt
else
  fail "the test wrote no file of a squeezed chart"
fi
if [ -s ink.txt ]; then
  while read -r pdf; do check_transparent_ground "$pdf"; done <ink.txt
else
  fail "the test wrote no transparent signature's file"
fi
[ $status = 0 ] && echo "all report PDF checks passed"
exit $status
