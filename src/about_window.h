// The About window: a picture, with the product's name, version and a comment laid over it
// from the 2nd to the 5th second; it closes itself at the 6th. Each window counts its own
// timer ticks, so several may run at once.
#pragma once

#include "framework/forms.h"
#include "framework/image.h"

class TAboutWindow : public TForm {
 public:
  explicit TAboutWindow(TForm* owner);

  TImage* Picture;
  TPanel* TextPanel;
  TLabel* ProductName;
  TLabel* Version;
  TLabel* Comments;
  TLabel* Copyright;
  TTimer* ClockTimer;

  int TickCount = 0;

  void FormCreate();
  void ClockTick();
};
