#pragma once

// The application object of the running instance: the delegate, the central state and the two
// scenes (the main window "main" and the settings window).
namespace KorvaneApp {

// The interface language of the run: the stored choice, resolved against the system's languages.
void chooseInterfaceLanguage();

// Runs the application; returns its exit status when it ends.
int main(int argc, char** argv);

}  // namespace KorvaneApp
