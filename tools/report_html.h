// The annotated games as one HTML page that needs nothing beside it: the
// moves with their marks and comments, a board drawn in SVG that steps
// through them (arrow keys, Home and End, clicks on the moves, the buttons
// and the graph) and the graph of White's winning chances with the
// inaccuracies, mistakes and blunders marked.
#pragma once
#include <string>
#include <vector>

#include "annotation.h"
#include "pgn_reader.h"

struct ReportGame {
  const PgnGame* pgn;
  const AnnotatedGame* annotated;
};

// The page, in UTF-8.
std::string report_html(const std::vector<ReportGame>& games, const std::string& annotator);
