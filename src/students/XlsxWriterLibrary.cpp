/*
 * Loads libxlsxwriter at run time and fills a table of pointers to the functions the program
 * calls. The versioned library name is tried before the plain one, and each function is then
 * looked up in turn. The first one missing stops the lookup and is named in the error. `get` keeps
 * the outcome in a function-local static, so every call returns the same table or the same failure
 * text.
 */
#include "students/XlsxWriterLibrary.h"

#include <dlfcn.h>

namespace {
// A sanitizer's runtime refuses RTLD_DEEPBIND; such builds load the library
// plainly (fine as long as the program under test reads no workbook with QuaZip).
#if defined(__SANITIZE_ADDRESS__)
constexpr int ownScopeFirst = 0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr int ownScopeFirst = 0;
#else
constexpr int ownScopeFirst = RTLD_DEEPBIND;
#endif
#else
constexpr int ownScopeFirst = RTLD_DEEPBIND;
#endif

struct Loaded
{
    XlsxWriterLibrary api;
    QString error;
    bool ok = false;
};

// Stores the looked-up address in `slot` and reports whether one was found; on a miss only `error`
// changes.
template <typename F> bool resolve(void *handle, F &slot, const char *name, QString &error)
{
    slot = reinterpret_cast<F>(dlsym(handle, name));
    if (!slot)
        error = QStringLiteral("Pustaka libxlsxwriter tidak memuat fungsi %1").arg(QLatin1String(name));
    return slot != nullptr;
}

Loaded load()
{
    Loaded out;
    // RTLD_LOCAL keeps the library's names out of the program's global symbol search.
    void *handle = dlopen("libxlsxwriter.so.4", RTLD_NOW | RTLD_LOCAL | ownScopeFirst);
    if (!handle)
        handle = dlopen("libxlsxwriter.so", RTLD_NOW | RTLD_LOCAL | ownScopeFirst);
    if (!handle) {
        const char *why = dlerror();
        out.error = QStringLiteral("Pustaka libxlsxwriter untuk menulis file Excel tidak dapat dimuat: %1")
                        .arg(QString::fromLocal8Bit(why ? why : ""));
        return out;
    }
    XlsxWriterLibrary &a = out.api;
    // The `&&` chain stops at the first missing function, so `out.error` names just that one and
    // `ok` stays false.
    out.ok = resolve(handle, a.workbook_new, "workbook_new", out.error) &&
             resolve(handle, a.workbook_new_opt, "workbook_new_opt", out.error) &&
             resolve(handle, a.workbook_add_worksheet, "workbook_add_worksheet", out.error) &&
             resolve(handle, a.workbook_add_format, "workbook_add_format", out.error) &&
             resolve(handle, a.format_set_num_format, "format_set_num_format", out.error) &&
             resolve(handle, a.worksheet_write_string, "worksheet_write_string", out.error) &&
             resolve(handle, a.worksheet_write_number, "worksheet_write_number", out.error) &&
             resolve(handle, a.worksheet_write_formula_num, "worksheet_write_formula_num", out.error) &&
             resolve(handle, a.worksheet_set_column, "worksheet_set_column", out.error) &&
             resolve(handle, a.workbook_close, "workbook_close", out.error);
    // The library stays loaded for the rest of the run.
    return out;
}
} // namespace

const XlsxWriterLibrary *XlsxWriterLibrary::get(QString *error)
{
    // Initialised once, thread-safely. A failed load is kept too and never retried in the same
    // run.
    static const Loaded loaded = load();
    if (!loaded.ok && error)
        *error = loaded.error;
    return loaded.ok ? &loaded.api : nullptr;
}
