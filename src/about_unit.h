// The About window: a picture, with the product's name, version and a comment laid over it
// from the 2nd to the 5th second; it closes itself at the 6th. Each window counts its own
// timer ticks, so several may run at once.
#pragma once

#include "framework/forms.h"
#include "framework/image.h"

class TAboutBox : public TForm {
 public:
  explicit TAboutBox(TForm* owner);

  TImage* Image1;
  TPanel* Panel1;
  TLabel* ProductName;
  TLabel* Version;
  TLabel* Comments;
  TLabel* Copyright;
  TTimer* Timer1;

  int TickCount = 0;

  void FormCreate();
  void Timer1Timer();
};

// The About window last opened; no window once it has closed.
extern TFormRef<TAboutBox> AboutBox;
