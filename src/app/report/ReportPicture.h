// How the report draws a picture: stretched into its place, through a bitmap no larger than the
// part of the place that lies on the page, and left out when it cannot be drawn.
#pragma once

#include "cl_graphics.h"

// Draws `picture` stretched into `rect` on `canvas`, whose page is `page`. A picture that fails
// to draw (a damaged one, one too large for the system) is left out.
void DrawReportPicture(TCanvas* canvas, TPicture* picture, const TRect& rect, const TRect& page);
