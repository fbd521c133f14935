#include <cstdio>
#include <string>

#include "platform/options.h"
#include "shell/commands.h"
#include "shell/menus.h"
#include "shell/parameters.h"
#include "ui/keys.h"
#include "ui/text.h"
#include "ui/toolkit.h"

namespace shell {

// Brings the program from its start to the command loop.
void StartUp(core::ProgramState& state) {
  ui::Toolkit& kit = state.kit;
  state.commandLine = ui::UpperCase(state.commandLine);
  kit.InitWindowKit(4);
  kit.DefineBorder(10, {7, 187, 205, 200, 188, 205, 186, 186, 181, 198});
  state.parameters.dataDirectory.clear();
  if (core::Status read = ReadParameters(state); !read) {
    // No window is open yet; the program goes on with empty parameters.
    std::fprintf(stderr, "rk77: %s not read (%s); the parameters stay empty\n",
                 std::string(kParametersFile).c_str(), read.message().c_str());
  }
  if (state.parameters.dataDirectory.empty())
    state.parameters.dataDirectory = platform::DefaultDataDirectory();

  kit.MouseReset();
  kit.MouseShow();
  kit.screen().clear();

  const auto& menus = Menus();
  std::vector<int> altCodes;
  std::vector<std::string> titles;
  for (const MenuDefinition& menu : menus) {
    altCodes.push_back(menu.altCode);
    titles.emplace_back(menu.title);
  }
  kit.DefineMenuBar(0, static_cast<int>(menus.size()), ui::kColourReverse, altCodes, titles);
  for (size_t m = 0; m < menus.size(); ++m) {
    const auto& items = menus[m].items;
    std::vector<int> keys(items.size(), 0);
    for (size_t i = 0; i < items.size(); ++i) {
      if (!items[i].empty()) state.nameList[i] = " " + std::string(items[i]);
    }
    kit.DefinePullDown(static_cast<int>(m + 1), static_cast<int>(items.size()), 2,
                       ui::kColourNormal, ui::kColourNormal, ui::kColourNormal, keys,
                       std::span<const std::string>(state.nameList.data(), items.size()));
  }

  // F1 opens the menu bar's help wherever the bar is polled.
  kit.SetMenuHotKey(ui::kKeyF1, 6, 1);
  kit.console().setCloseHandler([&state] { AskBeforeClosing(state); });

  state.firstCurve.header.active = core::kFalse;
  state.secondCurve.header.active = core::kFalse;
  state.analyzerFileSpec = "A:*.m??";
  kit.MouseReset();
}

void RunMainProgram(core::ProgramState& state) {
  StartUp(state);
  if (!state.openAtStart.empty()) OpenAtStart(state);
  CommandLoop(state);
}

}  // namespace shell
