#include "graphfile/graph_file.h"

namespace graphfile {

// Saving and loading graphs come with the graph-file format; until then they do nothing.
void SavePlot(shell::ProgramState&) {}
void GetPlot(shell::ProgramState&) {}

}  // namespace graphfile
