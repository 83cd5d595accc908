#pragma once

// Makes the controls a form stream may hold known to the reader by class
// name. Safe to call more than once.
void RegisterStandardClasses();
