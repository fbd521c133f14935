#pragma once
// Save Plot and Get Plot: complete graphs with their annotations and labels, kept in
// graph files (".GRF") of the data directory. The layout is graph_file_format.h.

#include <string>
#include <string_view>

#include "core/program_state.h"
#include "graphfile/graph_file_format.h"

namespace graphfile {

// "Save Plot": asks for the name and writes the graph (first curve active).
void SavePlot(core::ProgramState& state);
// "Get Plot": chooses a graph file and, when the whole file is good, takes it over.
void GetPlot(core::ProgramState& state);

// The message a refused graph file is shown with.
std::string RefusalMessage(std::string_view fileName, const GraphFileError& error);

// Puts a graph file's contents into the program state: GraphInfo, both slots and
// labels 1 .. labelCount (later labels keep what they held).
void TakeOver(core::ProgramState& state, const GraphFileContents& contents);

// After a graph is taken over: when its first curve is a record frame, selects that
// record file and frame as the chooser and the frame walk leave them, so that Add 2nd
// Curve steps through the first curve's own file.
void SelectFirstCurveRecord(core::ProgramState& state);

}  // namespace graphfile
