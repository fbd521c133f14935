#include "graphfile/graph_file.h"

namespace graphfile {

// Saving and loading graphs come with the graph-file format; until then they do nothing.
void SavePlot(core::ProgramState&) {}
void GetPlot(core::ProgramState&) {}

}  // namespace graphfile
