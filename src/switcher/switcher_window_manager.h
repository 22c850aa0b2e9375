// Owns the switcher panel: configures it, shows it as key window, hides it, centres it under the pointer.
#pragma once

#include "platform/dispatch/executor.h"
#include "platform/panel_window.h"
#include "windows/switcher_window_controlling.h"

#include <cstdint>
#include <memory>

namespace quorvix {

class SwitcherWindowManager final : public SwitcherWindowControlling,
                                    public std::enable_shared_from_this<SwitcherWindowManager> {
  struct Passkey {};

 public:
  // Pending steps hold the manager, so it lives in a shared_ptr. executor and app outlive it.
  static std::shared_ptr<SwitcherWindowManager> create(Executor& executor, PanelApplication& app);
  SwitcherWindowManager(Passkey, Executor& executor, PanelApplication& app);

  std::shared_ptr<PanelWindow> window() const override { return window_; }
  void attach(std::shared_ptr<PanelWindow> window) override;
  void show() override;
  void hide() override;
  void positionOnMouseScreen(PanelWindow& window) override;

  // Raised by every show and every hide; a pending key-window step acts only while its value is current.
  std::int64_t showSequence() const { return showSequence_; }

 private:
  void activateAndMakeKey(PanelWindow& window);
  void roundCorners(PanelWindow& window);
  void reassertKeyWindow(std::int64_t sequence, const std::shared_ptr<PanelWindow>& window);
  void scheduleKeyWindowRecovery(const std::shared_ptr<PanelWindow>& window, std::int64_t sequence);
  void attemptKeyWindowRecovery(std::int64_t sequence, const std::shared_ptr<PanelWindow>& window,
                                double delaySeconds);
  QString stateDescription() const;

  Executor& executor_;
  PanelApplication& app_;
  std::shared_ptr<PanelWindow> window_;
  std::int64_t showSequence_ = 0;
};

}  // namespace quorvix
