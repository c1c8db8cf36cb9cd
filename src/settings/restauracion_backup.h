#pragma once
// Reading a backup file and restoring chosen categories of it into the customer database
// and the configuration file. Widget-free.
//
// The backup is only ever opened read-only, by its path (bound, never pasted into SQL).
// Every table category ticked is restored in one transaction on the customer database, the
// backup attached read-only beside it: a failing statement leaves the database as it was.
// The configuration text replaces "Config.zvqa" through a temporary file and a rename,
// together with the tables' commit (see restaurar).
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class ErrorBrisolvek;

namespace Restauracion_Backup {

enum class Modo { Sobreescribir, Agregar };

// One category of the restore dialog, in display (and restore) order.
struct Categoria {
    const char* check;       // its check box
    const char* titulo;      // the check box's caption
    const char* tabla;       // the table whose rows enable it
    const char* combo;       // its mode list, or nullptr when always overwritten
    const char* modos;       // the mode list's entries, the default first
    const char* nombre;      // what the restore is asked for: a table or category name,
                             // "facturas" (the stored sales) or "ini" (the configuration)
    int icono_marcado;       // picture while ticked
    int icono_desmarcado;    // picture while not ticked
};
inline constexpr int kCategorias = 12;
const std::array<Categoria, kCategorias>& categorias();

// The eleven keys of electronic invoicing a configuration restore keeps at their current values.
const QStringList& claves_conservadas();

// The first field of the first row of `sql` run on the backup file `archivo`, as text;
// "" when the file is no database, fails its quick check, or the query gives nothing.
QString valor_de_backup(const QString& sql, const QString& archivo);
// True when `tabla` exists in the backup and holds at least one row.
bool Check_Existing_table_backup(const QString& tabla, const QString& archivo);

// What the dialog leaves out of a backup though the file names it, for the user: each
// category whose table is there under its name as something else (a view, which would run
// a query of the file's own at every read), with why; "" when there is none. A table that
// is missing or empty is no such case: the file simply holds no data of it.
QString datos_fuera(const QString& archivo);

// The checks made before anything is replaced: the file opens and passes quick_check, holds
// one Brisolvek_INI row with text and, for each name asked for, the tables and columns its
// statements read. "" when it may be restored, else the message for the user: a file the
// engine finds damaged is called damaged, any other unreadable one no backup; a current
// database that cannot be read (another program holds it) is named with its cause, and a
// file that can no longer be read (causa_ilegible) is said so.
// The whole file is read, seconds for a backup of years: with `espera`, on a thread of its own
// while this one hears the milliseconds gone (Trabajo_Aparte).
QString verificar_backup(const QString& archivo, const QStringList& nombres,
                         const std::function<void(qint64 milisegundos)>& espera = {});

// Why the backup file can no longer be read, for the user ("" when it can): gone from its
// place (a pen drive pulled out after it was chosen) or its bytes refused by the disk.
QString causa_ilegible(const QString& archivo);

// Why a restore failed, for the user: the database's cause in the program's words (in use
// by another program, a full disk) when it names one, else the error's own description.
QString causa_del_fallo(const ErrorBrisolvek& error);

struct Pedido {
    QString nombre;  // Categoria::nombre, not "ini"
    Modo modo;
};

// What an append left out of a category's backup rows, for the clerk.
struct Omitidas {
    QString nombre;         // Pedido::nombre
    qint64 ya_estaban = 0;  // rows that are a record the shop holds already
    qint64 sin_cuit = 0;    // clients without a CUIT, left out because the shop holds such clients
    qint64 distintas = 0;   // of ya_estaban, supplier invoices the shop holds with other data (the shop's kept)
    qint64 vendidos = 0;    // saved carts and sales without their fiscal document removed: a sale of theirs is stored
};
// The clerk's lines of what was left out ("" when nothing was), one per category.
QString texto_omitidas(const QList<Omitidas>& omitidas);

// Restores the table categories in one transaction (the backup attached read-only by its
// path before it starts, detached after). `despues` runs with the number of categories done:
// after each but the last, and with the last only once the transaction is committed (the
// rules rebuilt over the stored sales when they were restored). Answers what each append left
// out. Throws ErrorBrisolvek (nothing changed) when a statement fails. Only the tables asked
// for are touched, their indexes included; the next start reads the customer database whole.
QList<Omitidas> restaurar_tablas(const QString& archivo, const QList<Pedido>& pedidos, const std::function<void(int)>& despues = {});

// Replaces the configuration file with the backup's text, the kept keys at their current
// values; through a temporary file renamed into place. Throws ErrorBrisolvek (the file
// untouched), also when the backup's text is no configuration of this program.
void importar_datos_ini(const QString& archivo);

// What a restore changed, also when it then failed.
struct Hecho {
    bool tablas = false;         // the table categories are committed
    bool configuracion = false;  // the backup's configuration is in place
    QList<Omitidas> omitidas;    // what the appends left out (restaurar_tablas)
};

// The restore the dialog runs: the table categories and, when `ini`, the configuration, as
// one step. With both, the new configuration is made whole and marked before the tables'
// transaction and put in place after its commit; a start after a kill between the two
// finishes it (Archivo_Con_Base::resolver), so tables and configuration are both old or
// both restored. `despues` runs with the number of categories done, the configuration
// counted first, the last only once everything is in place. Throws ErrorBrisolvek; `hecho`
// then tells what was changed before it (a log line that cannot be written after the
// configuration is in place changes nothing back).
void restaurar(const QString& archivo, const QList<Pedido>& pedidos, bool ini, const std::function<void(int)>& despues = {},
               Hecho* hecho = nullptr);

// The log line of a restored category.
QString linea_log(const Pedido& pedido, const QString& archivo);

}  // namespace Restauracion_Backup
