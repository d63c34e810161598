// Tinvar starts here: the application, its main window, the event loop.
#include "core/version.h"
#include "framework/application.h"
#include "main_tinvar.h"

int main(int argc, char* argv[]) {
  TApplication application(argc, argv);
  application.SetVersionRecord(Product::Description, Product::Version);
  TForm1 form;
  Form1 = &form;
  form.Show();
  return application.Run();
}
