#pragma once

// The numbers in the files the program writes and reads (workbook widths and margins,
// metafile drawings, helper arguments) are always written with a decimal point,
// whatever the desktop's locale. Qt sets the C library's locale from the desktop when
// the application object is made, and the C libraries that write those files format
// and read numbers with printf and strtod, which under an Indonesian or German desktop
// write and expect a decimal comma ("0,7") where the file formats want "0.7".
//
// Sets the C library's numeric locale to "C" now and again each time an application
// object is made, whether that is before or after this call. The rest of the locale
// (character set, the desktop's language) stays as the desktop has it, and what the
// clerk sees is formatted by QLocale (see platform/Translations.h), not by the C
// library. Every executable of ours calls it at start.
void useFileNumbers();
