#!/usr/bin/env bash
# Makes the page import's inputs with other programs: a two-page PDF with text and shapes from
# PostScript by Ghostscript with its renderings at 96 and 100 dots per inch, a one-page PDF of a
# JPEG picture by Ghostscript with the picture itself as a bitmap, and a fax-coded test pattern
# (CCITT group 3 one-dimensional and group 4), all pictures drawn by ImageMagick.
# Usage: make_inputs.sh <output folder>
set -euo pipefail
here=$(dirname "$(realpath "$0")")
out=$1
mkdir -p "$out" && cd "$out"

gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o ghostscript.pdf "$here/two_pages.ps"
for dpi in 96 100; do
  gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bmp16m -r$dpi -dTextAlphaBits=4 \
    -dGraphicsAlphaBits=4 -o "ghostscript-$dpi-%d.bmp" ghostscript.pdf
done

# 300 by 200 pixels, one pixel a point of the 300 by 200 point page.
convert -size 300x200 xc:white -fill red -draw "rectangle 20,20 120,100" \
  -fill blue -draw "circle 200,100 240,100" -fill black -draw "rectangle 20,150 280,170" \
  picture.png
convert picture.png BMP3:picture.bmp
convert picture.png -quality 95 picture.jpg
gs -q -dSAFER --permit-file-read=picture.jpg -dNOPAUSE -dBATCH -sDEVICE=pdfwrite \
  -dDEVICEWIDTHPOINTS=300 -dDEVICEHEIGHTPOINTS=200 -dFIXEDMEDIA -o photo.pdf \
  viewjpeg.ps -c "(picture.jpg) viewJPEG"

# 1728 by 32 pixels of 8-pixel squares, black where the square's column and row add up even:
# a fax line's full width, which is the only width the group 3 coder writes.
awk 'BEGIN {
  print "P1"; print "1728 32"
  for (y = 0; y < 32; y++) {
    row = ""
    for (x = 0; x < 1728; x++) row = row ((int(x / 8) + int(y / 8) + 1) % 2)
    print row
  }
}' >pattern.pbm
convert pattern.pbm group4:pattern.g4
convert pattern.pbm g3:pattern.g3
echo "inputs made in $out"
