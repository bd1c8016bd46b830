#pragma once

#include <QString>

#include <xlsxwriter.h>

// libxlsxwriter, which writes the program's .xlsx files, loaded when first
// needed rather than linked.
//
// libxlsxwriter takes its zip functions (zipOpen, zipClose...) from the
// system's libminizip. QuaZip, which reads workbooks, carries its own minizip
// and exports the same names with other arguments, and calls some of them
// through the program's symbol search too. Linked into one program, one of the
// two always gets the other's functions and crashes. Loaded here with its own
// symbol search first (RTLD_DEEPBIND), libxlsxwriter and its libminizip see
// only each other, and QuaZip, linked as usual, sees only itself.
struct XlsxWriterLibrary
{
    decltype(&::workbook_new) workbook_new = nullptr;
    decltype(&::workbook_new_opt) workbook_new_opt = nullptr;
    decltype(&::workbook_add_worksheet) workbook_add_worksheet = nullptr;
    decltype(&::workbook_add_format) workbook_add_format = nullptr;
    decltype(&::format_set_num_format) format_set_num_format = nullptr;
    decltype(&::worksheet_write_string) worksheet_write_string = nullptr;
    decltype(&::worksheet_write_number) worksheet_write_number = nullptr;
    decltype(&::worksheet_write_formula_num) worksheet_write_formula_num = nullptr;
    decltype(&::worksheet_set_column) worksheet_set_column = nullptr;
    decltype(&::workbook_close) workbook_close = nullptr;

    // The loaded library; nullptr (and `error` set) when it cannot be loaded.
    static const XlsxWriterLibrary *get(QString *error = nullptr);
};
