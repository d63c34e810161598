// Tinvar starts here: the application, its main window, the event loop.
#include "framework/application.h"
#include "main_tinvar.h"

int main(int argc, char* argv[]) {
  TApplication application(argc, argv);
  application.SetVersionRecord(TINVAR_PRODUCT_NAME, TINVAR_VERSION);
  TForm1 form;
  Form1 = &form;
  form.Show();
  return application.Run();
}
