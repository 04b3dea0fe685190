#pragma once
// A component that writes every lifecycle callback it receives into a shared journal, so a test
// can assert the order of callbacks across objects in one line.

#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"

namespace enginetest {

using Journal = std::vector<std::string>;

class Recorder : public engine::Component {
 public:
  Recorder() = default;
  Recorder(Journal* journal, std::string label) : journal(journal), label(std::move(label)) {}

  Journal* journal = nullptr;
  std::string label;

  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* callback) {
    if (journal) journal->push_back(label + "." + callback);
  }
};

}  // namespace enginetest
