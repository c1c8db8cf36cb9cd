// A voucher in flight through any two faults: for each printer model the facade drives (Epson's
// library as its stand-in answers, the simulated Epson and Hasar controls) and the fake tax
// authority, every pair of faults over the calls of one sale —
// refused, answer lost after the printer acted, answer lost before, busy, the program killed
// at that call, the disk full from that call on — followed by the clerk's next step. Then the
// faults end and the program starts once more. Checked in every case: the tickets the printer
// issued are the sales stored, each under the printer's number and once; before the restart
// every issued ticket is stored or pending; no message of a press that printed a ticket says
// nothing was printed.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <algorithm>
#include <functional>
#include <random>
#include <optional>

#include <QTemporaryDir>

#include "core/carpetas.h"
#include "core/db_functions.h"
#include "core/numeros.h"
#include "core/errores.h"
#include "core/ini.h"
#include "core/log.h"
#include "fiscal/configuracion_fiscal.h"
#include "fiscal/dispositivos_fiscales.h"
#include "fiscal/estado_impresora_fiscal.h"
#include "fiscal/importe_item_impresora.h"
#include "fiscal/impresora_fiscal.h"
#include "fiscal/parametros_impresora_fiscal.h"
#include "fiscal/servicios_venta.h"
#include "invoicing/finalizar_venta.h"
#include "invoicing/frmfacturar.h"
#include "invoicing/frmnotadecredito.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "invoicing/venta_prueba.h"
#include "platform/biblioteca_epson_enlazada.h"
#include "platform/control_epson.h"
#include "platform/control_hasar.h"
#include "platform/error_dispositivo.h"
#include "platform/impresora_fiscal_simulada.h"
#include "carts/carritos_prueba.h"
#include "core/internet.h"
#include "fiscal/epson_intermedia_prueba.h"
#include "fiscal/fachada_real_prueba.h"
#include "support/bases_demo.h"
#include "support/cliente_web_prueba.h"
#include "support/dialogos_guion.h"
#include "support/limites_prueba.h"
#include "support/servidor_afip_prueba.h"
#include "support/tienda_afip_prueba.h"
#include "support/verificador_libros.h"

using namespace Facturacion;

namespace {

namespace CFE = Configuracion_Fiscal;

// The program dies at a call: nothing of this process's flow goes on after it.
struct Muerte {};

// The tax authority's kills: Muerte before the call reaches it, MuerteTrasActuar once it acted
// and before its answer is read, MuerteAlGuardar at the store of the next voucher it grants.
// MuerteTrasGuardar: once the sale is committed, before its pending file is removed.
// Lasting faults, from their call on until the faults end: Apagada, the printer switched off
// (every call fails); Muda, a device that stays silent (every command fails, every query
// answers nothing: an empty number, no status).
// RechazoTrasActuar (the call does its work and answers a refusal) falls only where a case names it.
enum class Falla { Rechazo, PerdidaDespues, PerdidaAntes, Ocupada, Muerte, DiscoLleno, MuerteTrasActuar, MuerteAlGuardar, MuerteTrasGuardar, Apagada, Muda,
                   RechazoTrasActuar };
constexpr Falla kFallas[] = {Falla::Rechazo, Falla::PerdidaDespues, Falla::PerdidaAntes, Falla::Ocupada,
                             Falla::Muerte,  Falla::DiscoLleno,     Falla::Apagada,      Falla::Muda};
bool duradera(Falla f) { return f == Falla::Apagada || f == Falla::Muda; }

const char* nombre(Falla f) {
    switch (f) {
        case Falla::Rechazo: return "rechazo";
        case Falla::PerdidaDespues: return "respuesta perdida tras actuar";
        case Falla::PerdidaAntes: return "respuesta perdida antes";
        case Falla::Ocupada: return "ocupada";
        case Falla::Muerte: return "programa muerto";
        case Falla::DiscoLleno: return "disco lleno";
        case Falla::MuerteTrasActuar: return "programa muerto tras actuar el servicio";
        case Falla::MuerteAlGuardar: return "programa muerto al guardar la venta";
        case Falla::MuerteTrasGuardar: return "programa muerto tras guardar la venta";
        case Falla::Apagada: return "impresora apagada";
        case Falla::Muda: return "dispositivo callado";
        case Falla::RechazoTrasActuar: return "rechazo tras actuar";
    }
    return "";
}

enum class Paso { OtraVez, CerrarYAbrir, GuardarVenta, OtroCliente, Reinicio };
constexpr Paso kPasos[] = {Paso::OtraVez, Paso::CerrarYAbrir, Paso::GuardarVenta, Paso::OtroCliente, Paso::Reinicio};

const char* nombre(Paso p) {
    switch (p) {
        case Paso::OtraVez: return "presiona otra vez";
        case Paso::CerrarYAbrir: return "cierra y vuelve a abrir";
        case Paso::GuardarVenta: return "Guardar Venta";
        case Paso::OtroCliente: return "el cliente siguiente";
        case Paso::Reinicio: return "reinicio";
    }
    return "";
}

// A fault at the k-th call (1-based, counted over the whole case) of one device function.
struct FallaEn {
    QString funcion;
    int vez = 1;
    Falla falla = Falla::Rechazo;
};

struct Caso {
    std::string nombre;
    QList<FallaEn> fallas;
    Paso paso = Paso::OtraVez;
    // The first press stores the sale: the faults leave the printer's answer to be had by
    // asking again.
    bool guardadaAlPresionar = false;
    // No box of the first press tells the clerk to try again (the printer may have printed).
    bool sinReintento = false;
};

// Decides, call by call, which fault the device shows; counts the calls.
class Inyector {
public:
    QList<FallaEn> fallas;
    QMap<QString, int> veces;
    QStringList llamadas;
    std::function<void()> llenar_disco;
    bool muerta = false;  // killed where no exception can be thrown: every later call is raised there
    std::optional<Falla> dura;  // a lasting fault begun

    // The faults of a case (none: the faults end).
    void fijar(const QList<FallaEn>& nuevas) {
        fallas = nuevas;
        dura.reset();
    }

    // The fault of this call (a kill is raised, a full disk starts here), nullopt when none.
    std::optional<Falla> al_llamar(const QString& funcion) {
        if (muerta) throw Muerte{};
        llamadas << funcion;
        const int vez = ++veces[funcion];
        if (dura) return dura;
        for (const FallaEn& f : std::as_const(fallas)) {
            if (f.funcion != funcion || f.vez != vez) continue;
            if (f.falla == Falla::Muerte) throw Muerte{};
            if (f.falla == Falla::DiscoLleno) {
                if (llenar_disco) llenar_disco();
                return std::nullopt;
            }
            if (duradera(f.falla)) dura = f.falla;
            return f.falla;
        }
        return std::nullopt;
    }
};

// Epson's library between the program and the stand-in, showing the injected faults with the
// library's codes: a refusal, "busy" (0x0500001E) and a timeout (0x0100000B).
class EpsonConFallas : public EpsonIntermedia {
public:
    static constexpr qint32 kRechazo = 0x05000003;
    static constexpr qint32 kOcupada = 0x0500001E;
    static constexpr qint32 kSinRespuesta = 0x0100000B;

    EpsonConFallas(BibliotecaEpsonFiscal& b, Inyector& i) : EpsonIntermedia(b), i_(i) {}

private:
    qint32 llamar(const QString& funcion, const std::function<qint32()>& hacer, const std::function<qint32()>& callada) override {
        const auto falla = i_.al_llamar(funcion);
        if (!falla) return hacer();
        switch (*falla) {
            case Falla::Rechazo: return kRechazo;
            case Falla::Ocupada: return kOcupada;
            case Falla::PerdidaAntes:
            case Falla::Apagada: return kSinRespuesta;
            case Falla::Muda: return callada ? callada() : kSinRespuesta;
            case Falla::PerdidaDespues: hacer(); return kSinRespuesta;
            case Falla::RechazoTrasActuar: hacer(); return kRechazo;
            default: return hacer();
        }
    }
    Inyector& i_;
};

// The Hasar control between the program and the simulated printer: a member that fails
// raises, as the control does; a command the printer refuses is not reported, except the
// close, which raises.
class HasarConFallas : public ControlHasar {
public:
    HasarConFallas(ControlHasar& c, Inyector& i) : c_(c), i_(i) {}

    void Puerto(qint32 p) override { orden("Puerto", [&] { c_.Puerto(p); }); }
    void Velocidad(qint32 v) override { orden("Velocidad", [&] { c_.Velocidad(v); }); }
    void Propiedad26(bool v) override { orden("Propiedad26", [&] { c_.Propiedad26(v); }); }
    void Miembro85() override { orden("Miembro85", [&] { c_.Miembro85(); }); }
    void Miembro28() override { orden("Miembro28", [&] { c_.Miembro28(); }); }
    void Miembro119() override { orden("Miembro119", [&] { c_.Miembro119(); }); }
    void Miembro36() override { orden("Miembro36", [&] { c_.Miembro36(); }); }
    qint32 Modelo() override {
        qint32 r = 0;
        pregunta("Modelo", [&] { r = c_.Modelo(); });
        return r;
    }
    qint32 Estado() override {
        qint32 r = 0;
        pregunta("Estado", [&] { r = c_.Estado(); });
        return r;
    }
    void DatosComprador(const QString& a, const QString& b, qint32 c, qint32 d, const QString& e) override {
        orden("DatosComprador", [&] { c_.DatosComprador(a, b, c, d, e); });
    }
    void AbrirComprobante(qint32 t) override { orden("AbrirComprobante", [&] { c_.AbrirComprobante(t); }); }
    void Identificacion(const QString& t) override { orden("Identificacion", [&] { c_.Identificacion(t); }); }
    void ImprimirItem(const QString& a, double b, double c, double d, double e) override {
        orden("ImprimirItem", [&] { c_.ImprimirItem(a, b, c, d, e); });
    }
    void CerrarComprobante() override { consulta("CerrarComprobante", [&] { c_.CerrarComprobante(); }); }
    void CierreZ() override { orden("CierreZ", [&] { c_.CierreZ(); }); }
    void CierreX() override { orden("CierreX", [&] { c_.CierreX(); }); }
    QString UltimoComprobante(const QString& letra, bool nota_de_credito) override {
        QString r;
        pregunta("UltimoComprobante", [&] { r = c_.UltimoComprobante(letra, nota_de_credito); });
        return r;
    }
    bool ComprobanteAbierto() override {
        bool r = false;
        pregunta("ComprobanteAbierto", [&] { r = c_.ComprobanteAbierto(); });
        return r;
    }
    void Cancelar() override { orden("Cancelar", [&] { c_.Cancelar(); }); }

private:
    [[noreturn]] static void error(const char* que) {
        throw ErrorDispositivo(-2147352567, QString::fromLatin1(que), QStringLiteral("HASAR.Fiscal"));
    }
    // Every call: the control raises what the printer refused, as for a lost answer.
    template <class F>
    void orden(const char* funcion, F&& hacer) {
        consulta(funcion, std::forward<F>(hacer));
    }
    template <class F>
    void consulta(const char* funcion, F&& hacer, bool callada_vacia = false) {
        const auto falla = i_.al_llamar(QString::fromLatin1(funcion));
        if (!falla) return hacer();
        switch (*falla) {
            case Falla::Rechazo: error("comando rechazado");
            case Falla::RechazoTrasActuar: hacer(); error("comando rechazado");
            case Falla::PerdidaDespues: hacer(); error("tiempo de espera agotado");
            case Falla::PerdidaAntes:
            case Falla::Apagada: error("tiempo de espera agotado");
            case Falla::Ocupada: error("impresora ocupada");
            case Falla::Muda:
                if (callada_vacia) return;
                error("tiempo de espera agotado");
            default: return hacer();
        }
    }
    // A question whose value the control gives: a silent printer's is empty (no number, no
    // status), without an error.
    template <class F>
    void pregunta(const char* funcion, F&& hacer) {
        consulta(funcion, std::forward<F>(hacer), true);
    }
    ControlHasar& c_;
    Inyector& i_;
};

// The Epson control between the program and the simulated printer: a member that fails raises,
// as the control does; a command the printer refuses, or a silent one, answers false; a
// property or a query it refuses raises (a refused query is no answer).
class EpsonControlConFallas : public ControlEpson {
public:
    EpsonControlConFallas(ControlEpson& c, Inyector& i) : c_(c), i_(i) {}

    void Puerto(qint16 p) override { pregunta("Puerto", [&] { c_.Puerto(p); }); }
    void Velocidad(const QString& v) override { pregunta("Velocidad", [&] { c_.Velocidad(v); }); }
    bool Estado() override { return orden("Estado", [&] { return c_.Estado(); }); }
    bool AbrirComprobante(const QStringList& c) override { return orden("AbrirComprobante", [&] { return c_.AbrirComprobante(c); }); }
    bool ImprimirItem(const QStringList& c) override { return orden("ImprimirItem", [&] { return c_.ImprimirItem(c); }); }
    bool CerrarComprobante(const QString& a, const QString& b, const QString& c) override {
        return orden("CerrarComprobante", [&] { return c_.CerrarComprobante(a, b, c); });
    }
    bool CierreFiscal(const QStringList& a) override { return orden("CierreFiscal", [&] { return c_.CierreFiscal(a); }); }
    QString UltimoComprobante(const QString& letra, bool nota_de_credito) override {
        QString r;
        pregunta("UltimoComprobante", [&] { r = c_.UltimoComprobante(letra, nota_de_credito); });
        return r;
    }
    bool Cancelar() override { return orden("Cancelar", [&] { return c_.Cancelar(); }); }

private:
    [[noreturn]] static void error(const char* que) {
        throw ErrorDispositivo(-2147352567, QString::fromLatin1(que), QStringLiteral("EPSON_Impresora_Fiscal.PrinterFiscal"));
    }
    template <class F>
    bool orden(const char* funcion, F&& hacer) {
        const auto falla = i_.al_llamar(QString::fromLatin1(funcion));
        if (!falla) return hacer();
        switch (*falla) {
            case Falla::Rechazo:
            case Falla::Muda: return false;
            case Falla::RechazoTrasActuar: hacer(); return false;
            case Falla::PerdidaDespues: hacer(); error("tiempo de espera agotado");
            case Falla::PerdidaAntes:
            case Falla::Apagada: error("tiempo de espera agotado");
            case Falla::Ocupada: error("impresora ocupada");
            default: return hacer();
        }
    }
    template <class F>
    void pregunta(const char* funcion, F&& hacer) {
        const auto falla = i_.al_llamar(QString::fromLatin1(funcion));
        if (!falla) return hacer();
        switch (*falla) {
            case Falla::Rechazo: error("consulta rechazada");
            case Falla::RechazoTrasActuar: hacer(); error("consulta rechazada");
            case Falla::PerdidaDespues: hacer(); error("tiempo de espera agotado");
            case Falla::PerdidaAntes:
            case Falla::Apagada:
            case Falla::Muda: error("tiempo de espera agotado");
            case Falla::Ocupada: error("impresora ocupada");
            default: return hacer();
        }
    }
    ControlEpson& c_;
    Inyector& i_;
};

const QString kSustitutaCompleta = QStringLiteral(BRISOLVEK_SUSTITUTAS) + QStringLiteral("/completa");

// The stand-in's own calls for tests.
template <class F>
F sustituta(const char* funcion) {
    QLibrary l(QDir(kSustitutaCompleta).filePath(BibliotecaEpsonEnlazada::kArchivo));
    return reinterpret_cast<F>(l.resolve(funcion));
}

// A shop's settings, once the table has written them before its first sale, as long settled
// as a shop's: the store answers from what it read until the file changes (a write puts a new
// file in its place), instead of reading the file again at every value for the seconds after
// it was written.
class ConfiguracionAsentada {
public:
    ConfiguracionAsentada() { INI_Functions::pruebas::adelantar_reloj(3); }
    ~ConfiguracionAsentada() { INI_Functions::pruebas::adelantar_reloj(0); }
    ConfiguracionAsentada(const ConfiguracionAsentada&) = delete;
    ConfiguracionAsentada& operator=(const ConfiguracionAsentada&) = delete;
};

// The program's writes refused from a moment on, as a full disk refuses them: its pending
// sales (their folder made read-only), the database (the sale's lines) and, with `log`, its
// log (a file in its place that takes no line). Without `carpeta`, the folder still takes
// writes; without `base`, the database.
class DiscoDeLaTienda {
public:
    // The database refuses the sale's lines through a trigger made once with the shop's
    // database (BaseVigilada), whose condition asks this: changing the schema at every fault
    // would make the program take its kept connection for a file replaced underneath.
    static bool base_llena() { return basesLlenas() > 0; }

    ~DiscoDeLaTienda() { vaciar(); }
    void llenar(bool carpeta = true, bool base = true, bool log = false) {
        if ((carpeta || log) && !sinPrivilegios_) sinPrivilegios_ = std::make_unique<SinPrivilegiosDeArchivos>();
        if (carpeta && !carpetaLlena_) {
            const QString dir = carpeta_ventas_pendientes();
            QDir().mkpath(dir);
            QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
            carpetaLlena_ = true;
        }
        if (log && !logLleno_) {
            const QString ruta = General_Functions::ruta_log();
            QFile::rename(ruta, ruta + QStringLiteral(".aparte"));
            QFile nuevo(ruta);
            if (nuevo.open(QIODevice::WriteOnly)) nuevo.close();
            QFile::setPermissions(ruta, QFileDevice::ReadOwner);
            logLleno_ = true;
        }
        if (base && !baseLlena_) {
            ++basesLlenas();
            baseLlena_ = true;
        }
    }
    void vaciar() {
        sinPrivilegios_.reset();
        if (carpetaLlena_) {
            QFile::setPermissions(carpeta_ventas_pendientes(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            carpetaLlena_ = false;
        }
        if (logLleno_) {
            const QString ruta = General_Functions::ruta_log();
            QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::remove(ruta);
            QFile::rename(ruta + QStringLiteral(".aparte"), ruta);
            logLleno_ = false;
        }
        if (baseLlena_) {
            --basesLlenas();
            baseLlena_ = false;
        }
    }
    bool lleno() const { return carpetaLlena_ || baseLlena_ || logLleno_; }

private:
    static int& basesLlenas() {
        static int llenas = 0;
        return llenas;
    }
    std::unique_ptr<SinPrivilegiosDeArchivos> sinPrivilegios_;
    bool carpetaLlena_ = false, baseLlena_ = false, logLleno_ = false;
};

// A printer of the table: a model the facade drives and, on Epson's library, whether the
// stand-in's Cancelar numbers.
struct Dispositivo {
    QString modelo;
    bool cancelar_numera = false;
};

// The models on Epson's library print through its stand-in; the others through the simulated
// printer's controls.
bool de_biblioteca(const Dispositivo& d) { return Impresora_Fiscal::es_modelo_TM(d.modelo); }

std::string nombre(const Dispositivo& d) { return d.modelo.toStdString() + (d.cancelar_numera ? ", Cancelar numera" : ""); }
void PrintTo(const Dispositivo& d, std::ostream* os) { *os << nombre(d); }

const Dispositivo kEpsonTM{Impresora_Fiscal::kModeloTM900};
const Dispositivo kHasar{Impresora_Fiscal::kModeloHasar};

// Every model the facade drives, each once more with the stand-in whose Cancelar numbers when
// it prints through Epson's library: a model added to the facade is in the table.
std::vector<Dispositivo> dispositivos_de_la_tabla() {
    std::vector<Dispositivo> lista;
    for (const QString& m : Impresora_Fiscal::modelos_de_impresora()) {
        lista.push_back({m, false});
        if (de_biblioteca({m})) lista.push_back({m, true});
    }
    return lista;
}

// The commit of a sale (a new row of Brisolvek_facturas), counted as a call of the list: the
// program may be killed right after it, before the sale's pending file is removed.
const QString kGuardado = QStringLiteral("COMMIT de la venta");

// The customer database as the engine commits it, on every connection (the kept one and any
// opened later): `trasGuardarVenta` runs once, at the commit of the next transaction that
// stores a sale, once that commit is decided (the program killed right after it, without
// touching the connection); a dead program's commits are rolled back, as they never reach the
// disk. The sale's lines are refused while DiscoDeLaTienda says the disk is full.
class BaseVigilada {
public:
    BaseVigilada() {
        actual() = this;
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(&vigilar));
        DB_Functions::Conexion c;
        c.abrir(QStringLiteral("internal"));
        if (sqlite3* h = DB_Functions::manejador_sqlite(c.base())) vigilar(h, nullptr, nullptr);
        c.ejecutar(QStringLiteral("CREATE TRIGGER IF NOT EXISTS disco_lleno BEFORE INSERT ON Brisolvek_factura_items WHEN disco_lleno() "
                                  "BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END"));
    }
    ~BaseVigilada() {
        sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(&vigilar));
        actual() = nullptr;
    }
    BaseVigilada(const BaseVigilada&) = delete;
    BaseVigilada& operator=(const BaseVigilada&) = delete;

    std::function<void()> trasGuardarVenta;
    bool muerta = false;

private:
    static BaseVigilada*& actual() {
        static BaseVigilada* b = nullptr;
        return b;
    }
    static int vigilar(sqlite3* base, char**, const sqlite3_api_routines*) {
        sqlite3_create_function_v2(base, "disco_lleno", 0, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, &disco_lleno, nullptr, nullptr, nullptr);
        sqlite3_update_hook(base, &fila, base);
        sqlite3_commit_hook(base, &confirmar, base);
        sqlite3_rollback_hook(base, &deshacer, base);
        return SQLITE_OK;
    }
    static void disco_lleno(sqlite3_context* contexto, int, sqlite3_value**) {
        sqlite3_result_int(contexto, DiscoDeLaTienda::base_llena() ? 1 : 0);
    }
    static void fila(void* base, int operacion, const char*, const char* tabla, sqlite3_int64) {
        if (BaseVigilada* b = actual(); b && operacion == SQLITE_INSERT && qstrcmp(tabla, "Brisolvek_facturas") == 0) b->conVenta_.insert(base);
    }
    static int confirmar(void* base) {
        BaseVigilada* b = actual();
        if (!b) return 0;
        const bool venta = b->conVenta_.remove(base);
        if (b->muerta) return 1;
        if (venta && b->trasGuardarVenta) std::exchange(b->trasGuardarVenta, nullptr)();
        return 0;
    }
    static void deshacer(void* base) {
        if (BaseVigilada* b = actual()) b->conVenta_.remove(base);
    }
    QSet<void*> conVenta_;
};

// One shop selling on one printer, its faults injected: a shop registered for VAT sells
// tickets A (to a registered buyer) and B (to a final consumer) in turns, one under the
// monotributo tickets C; now and then the day ends with a Z closing.
class Tienda {
public:
    Tienda(const Dispositivo& d, bool monotributo) : biblioteca_(de_biblioteca(d)), monotributo_(monotributo) {
        const bool epson = biblioteca_;
        INI_Functions::grabar_parametro_ini(QStringLiteral("IF_ticket_B"), QStringLiteral("1"));
        CFE::grabar(CFE::kModelo, d.modelo);
        CFE::grabar(CFE::kPuerto, QStringLiteral("COM2"));
        CFE::grabar(CFE::kVelocidad, QStringLiteral("9600"));
        CFE::grabar(CFE::kTipoIva, monotributo ? QStringLiteral("M - RESPONSABLE MONOTRIBUTO") : QStringLiteral("I - RESPONSABLE INSCRIPTO"));
        if (epson) {
            CFE::grabar(CFE::kCarpetaEpson, kSustitutaCompleta);
            enlazada_ = std::make_unique<BibliotecaEpsonEnlazada>([] { return CFE::leer(CFE::kCarpetaEpson); }, vacia_.path());
            epson_ = std::make_unique<EpsonConFallas>(*enlazada_, inyector);
            Impresora_Fiscal::dispositivos() = {epson_.get(), nullptr, nullptr, false};
            if (const auto numera = sustituta<void (*)(int)>("SustitutaCancelarNumera"))
                numera(d.cancelar_numera ? 1 : 0);
            if (const auto comercio = sustituta<void (*)(int)>("SustitutaMonotributo")) comercio(monotributo ? 1 : 0);
        } else {
            simulada_ = std::make_unique<ImpresoraFiscalSimulada>(Carpetas::ruta_programa(ImpresoraFiscalSimulada::kCarpeta));
            simulada_->emisor_monotributo = [monotributo] { return monotributo; };
            hasar_ = std::make_unique<HasarConFallas>(simulada_->control_hasar(), inyector);
            control_epson_ = std::make_unique<EpsonControlConFallas>(simulada_->control_epson(), inyector);
            Impresora_Fiscal::dispositivos() = {nullptr, control_epson_.get(), hasar_.get(), true};
        }
        Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
        Impresora_Fiscal::enlazar_servicios_venta();
        espera_consulta_dispositivo() = [](int) {};
        inyector.llenar_disco = [this] { llenar_disco(); };
        vigilar_guardados();
        asentada_.emplace();
        // The table's sales are stored with their totals alone.
        verificador_.cabeceras_sin_reparto = true;
    }
    ~Tienda() {
        base.trasGuardarVenta = nullptr;
        revivir();
        vaciar_disco();
        Impresora_Fiscal::dispositivos() = {};
        Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
        servicios_fiscales() = previos_;
    }

    Inyector inyector;
    DialogosGuion dialogos;
    BaseVigilada base;

    // Each commit that stores a sale is a call of the list, where the program may be killed.
    void vigilar_guardados() {
        base.trasGuardarVenta = [this] {
            vigilar_guardados();
            if (inyector.al_llamar(kGuardado) == Falla::MuerteTrasGuardar) morir();
        };
    }

    // A cart: its lines, total, reference and buyer (the voucher's letter).
    struct Carro {
        int n = 0;
        QString referencia;
        QList<LineaVenta> lineas;
        QList<DatosItem> items;
        double total = 0;
        QString letra;
    };
    Carro carro(int n) {
        Carro c;
        c.n = n;
        c.letra = monotributo_ ? QStringLiteral("C") : n % 2 == 1 ? QStringLiteral("A") : QStringLiteral("B");
        c.referencia = QStringLiteral("R%1-%2").arg(n).arg(++referencias_);
        for (int i = 0; i < 2; ++i) {
            // A price the model prints exactly on this letter's ticket (the Epson control adds the
            // VAT to a net price in cents on an A ticket, which misses some prices); one it misses
            // is replaced by one far above every other cart's, so each cart keeps a total of its own.
            double precio = 10 + n + i;
            while (precio < 100000 && Impresora_Fiscal::IF_importe_item(QStringLiteral("1"), QString::number(precio), c.letra, 21) !=
                                          std::optional<std::int64_t>(std::llround(precio * 100)))
                precio += 10000;
            LineaVenta l;
            l.cantidad = QStringLiteral("1");
            l.articulo = QStringLiteral("Artículo %1-%2").arg(n).arg(i);
            l.precio = l.importe = QString::number(precio);
            l.iva = QStringLiteral("21");
            c.lineas << l;
            c.items << item_de_linea(l);
            c.total += precio;
        }
        return c;
    }

    // The invoicing button on a cart: whether the sale is finished (stored, or its ticket
    // printed), so the cart goes.
    static DatosCabecera cabecera(const Carro& c, const QString& tipo, int hora) {
        DatosCabecera cab;
        cab.fecha = QDateTime(QDate(2026, 12, 16), QTime(hora, 0, 0).addSecs(c.n));
        cab.tipo = tipo;
        cab.letra = c.letra;
        cab.cliente = QStringLiteral("F - CONSUMIDOR FINAL");
        if (c.letra == QLatin1String("A")) {
            cab.cliente = QStringLiteral("I - RESPONSABLE INSCRIPTO");
            cab.razon_social = QStringLiteral("Ferretería Sur SA");
            cab.cuit = QStringLiteral("30-71234567-1");
            cab.TIPO_DOC = QStringLiteral("CUIT");
            cab.Domicilio = QStringLiteral("Mitre 1");
        }
        cab.Total = cab.Total_facturado = QString::number(c.total);
        cab.nro_referencia = c.referencia;
        return cab;
    }
    bool imprimir(const Carro& c) {
        const DatosCabecera cab = cabecera(c, QStringLiteral("Factura"), 10);
        Impresion im;
        im.cliente = cliente_fiscal(cab.cliente, cab.razon_social, cab.Domicilio, QString(), cab.cuit,
                                    cab.TIPO_DOC.isEmpty() ? QStringLiteral("DNI") : cab.TIPO_DOC,
                                    INI_Functions::leer_parametro_ini(QStringLiteral("IF_tipo_IVA")));
        if (im.cliente.letra != c.letra) ADD_FAILURE() << "el ticket sale con la letra " << im.cliente.letra.toStdString();
        im.total = Numeros::centavos(c.total);
        im.forma_de_pago = QStringLiteral("Efectivo");
        if (!preparar_items(im, c.lineas).isEmpty()) ADD_FAILURE() << "el ticket no suma el total";
        bool impresa = false;
        try {
            const auto id = imprimir_y_guardar_venta(cab, c.items, {}, [&](DatosCabecera&) { return imprimir_comprobante(im, c.lineas).ok; },
                                                     &impresa);
            return id.has_value() || impresa;
        } catch (const General_Functions::ErrorLog& e) {
            // A log that cannot take a line stops the press where it is, and the application
            // says so.
            General_Functions::avisar_error_log(e);
            return impresa;
        } catch (const ErrorBrisolvek&) {
            return impresa;
        }
    }

    // "Guardar Venta" with "Imprimir factura" unticked: refused while the cart's voucher is in
    // flight (as the invoicing dialog refuses it), else stored without a ticket.
    bool guardar_sin_imprimir(const Carro& c) {
        if (hay_solicitud_pendiente(c.referencia)) return false;
        try {
            guardar_venta(armar_venta(cabecera(c, QStringLiteral("Factura a emitir"), 11), c.items));
            return true;
        } catch (const ErrorBrisolvek&) {
            return false;
        }
    }

    // Whether the cart's sale is stored with its ticket (every cart has a total of its own).
    bool guardada(const Carro& c) const {
        return valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura' AND Total = ?"), {c.total}).toInt() > 0;
    }

    // The program starts again: nothing in memory, the pending sales decided.
    void reiniciar() {
        for (;;) {
            revivir();
            Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
            try {
                guardar_ventas_pendientes(true);
            } catch (const ErrorBrisolvek&) {
            } catch (const Muerte&) {
                continue;  // killed again while starting: it starts once more
            }
            if (inyector.muerta) continue;
            return;
        }
    }

    // Killed right after a commit, where nothing can be thrown: from then on its pending files
    // and its database refuse every write, its calls to the printer are raised as the kill, and
    // what it shows never reaches the clerk; reiniciar() starts a new one.
    void morir() {
        inyector.muerta = base.muerta = true;
        mensajesAlMorir_ = dialogos.llamadas.size();
        if (!disco.lleno()) muerte_.llenar(true, false);  // else the folder refuses writes already
    }
    void revivir() {
        if (!inyector.muerta) return;
        if (dialogos.llamadas.size() > mensajesAlMorir_) dialogos.llamadas.resize(mensajesAlMorir_);
        inyector.muerta = base.muerta = false;
        muerte_.vaciar();
    }

    // A voucher as "letter number", the number to eight digits, so that the lists sort alike.
    static QString comprobante(const QString& letra, qint64 numero) {
        return letra + QLatin1Char(' ') + QStringLiteral("%1").arg(numero, 8, 10, QLatin1Char('0'));
    }
    // The tickets the printer issued for sales (a voucher it closed as cancelled excepted), as
    // the printer tells them: the stand-in's list, the simulated printer's ticket files.
    QStringList tickets() const {
        QStringList lista;
        if (biblioteca_) {
            static const QMap<QString, QString> letras = {{"81", "A"}, {"82", "B"}, {"111", "C"}, {"83", "T"}};
            for (const QString& e : emitidos_epson())
                lista << comprobante(letras.value(e.section(QLatin1Char(':'), 0, 0), e), e.section(QLatin1Char(':'), 1).toLongLong());
        } else {
            for (const QRegularExpressionMatch& m : tickets_simulada()) lista << comprobante(m.captured(1), m.captured(2).toLongLong());
        }
        lista.sort();
        return lista;
    }
    // How many they are (a press's check asks before and after it).
    qsizetype cuantos_tickets() const { return biblioteca_ ? emitidos_epson().size() : tickets_simulada().size(); }
    // The printed sales stored: each one's letter and number (and, on the TM-T900FA, its
    // reference, which must be that same number).
    QStringList vendidas() const {
        QStringList lista;
        for (const QString& fila :
             filas_clientes(QStringLiteral("SELECT letra, nro_ticket, nro_referencia FROM Brisolvek_facturas WHERE tipo = 'Factura'"))) {
            const QString numero = fila.section(QLatin1Char('|'), 1, 1);
            if (biblioteca_ && fila.section(QLatin1Char('|'), 2, 2) != numero)
                ADD_FAILURE() << "venta guardada con la referencia " << fila.toStdString() << " en vez del número de la impresora";
            lista << comprobante(fila.section(QLatin1Char('|'), 0, 0), numero.toLongLong());
        }
        lista.sort();
        return lista;
    }
    // The day ends: the Z closing through the program. Every Z's total, added up, is the
    // total of the sales stored (called when every ticket is stored).
    void cierre_z() {
        const qsizetype mensajes = dialogos.llamadas.size();
        EXPECT_TRUE(Impresora_Fiscal::IF_Cierre_Z());
        // A voucher a fault left open is cancelled first, and the clerk told so.
        static const QRegularExpression cancelado(
            QStringLiteral("^La impresora tenía un comprobante abierto(?: \\(Tique(?: Factura [ABC])?\\))? que no se emitió: se canceló antes del cierre Z\\.$"));
        for (qsizetype i = mensajes; i < dialogos.llamadas.size(); ++i)
            if (!cancelado.match(dialogos.llamadas[i].texto).hasMatch()) ADD_FAILURE() << dialogos.llamadas[i].texto.toStdString();
        qint64 impresora = 0;
        if (biblioteca_) {
            static const auto cierres = sustituta<const char* (*)()>("SustitutaCierresZ");
            for (const QByteArray& z : QByteArray(cierres()).split(',')) impresora += z.toLongLong();
        } else {
            static const QRegularExpression total(QStringLiteral("^Total: (-?\\d+),(\\d\\d)$"), QRegularExpression::MultilineOption);
            const QDir carpeta(Carpetas::ruta_programa(ImpresoraFiscalSimulada::kCarpeta));
            for (const QString& archivo : carpeta.entryList({QStringLiteral("Cierre Z *.txt")}, QDir::Files)) {
                QFile f(carpeta.filePath(archivo));
                const auto m = f.open(QIODevice::ReadOnly) ? total.match(QString::fromUtf8(f.readAll())) : QRegularExpressionMatch();
                if (m.hasMatch()) impresora += m.captured(1).toLongLong() * 100 + m.captured(2).toLongLong();
                else ADD_FAILURE() << "cierre Z sin total: " << archivo.toStdString();
            }
        }
        const qint64 guardado = std::llround(
            valor_clientes(QStringLiteral("SELECT COALESCE(SUM(Total), 0) FROM Brisolvek_facturas WHERE tipo = 'Factura'")).toDouble() * 100);
        EXPECT_EQ(impresora, guardado) << "los cierres Z suman otro total que las ventas guardadas";
        EXPECT_EQ(libros(), "");
    }
    // The books against what the printer issued (see VerificadorLibros): the breaches, "" when none.
    std::string libros() {
        const VerificadorLibros::Impreso impreso =
            biblioteca_ ? VerificadorLibros::papel_sustituta(QString::fromLatin1(sustituta<const char* (*)()>("SustitutaPapel")()))
                        : verificador_.impresora_simulada(Carpetas::ruta_programa(ImpresoraFiscalSimulada::kCarpeta));
        EXPECT_EQ(impreso.comprobantes.size(), cuantos_tickets()) << "el verificador no lee los tickets que la impresora emitió";
        return verificador_.revisar_texto(impreso).toStdString();
    }

    void llenar_disco() { disco.llenar(true, true, true); }
    void vaciar_disco() { disco.vaciar(); }

private:
    // The stand-in's list, "type:number" each.
    static QStringList emitidos_epson() {
        // Resolved once: each resolve looks the library up again by its file.
        static const auto emitidos = sustituta<const char* (*)()>("SustitutaEmitidos");
        return QString::fromLatin1(emitidos()).split(QLatin1Char(','), Qt::SkipEmptyParts);
    }
    // The simulated printer's ticket files, letter and number captured. Read by their names
    // alone, unsorted and through the one pattern: the folder fills with the day's tickets and
    // reports, and each entry's details, an order or a name filter made again cost more than
    // the names.
    static QList<QRegularExpressionMatch> tickets_simulada() {
        static const QRegularExpression patron(QStringLiteral("^Factura ([ABC]) \\d+-(\\d+)\\.txt$"));
        QList<QRegularExpressionMatch> lista;
        QDirIterator archivos(Carpetas::ruta_programa(ImpresoraFiscalSimulada::kCarpeta), QDir::AllEntries | QDir::NoDotAndDotDot);
        while (archivos.hasNext())
            if (auto m = patron.match(archivos.nextFileInfo().fileName()); m.hasMatch()) lista << m;
        return lista;
    }

    std::optional<ConfiguracionAsentada> asentada_;
    VerificadorLibros verificador_;
    bool biblioteca_;
    bool monotributo_;
    Servicios_Fiscales previos_ = servicios_fiscales();
    QTemporaryDir vacia_;
    std::unique_ptr<BibliotecaEpsonEnlazada> enlazada_;
    std::unique_ptr<EpsonConFallas> epson_;
    std::unique_ptr<ImpresoraFiscalSimulada> simulada_;
    std::unique_ptr<HasarConFallas> hasar_;
    std::unique_ptr<EpsonControlConFallas> control_epson_;
    DiscoDeLaTienda disco;
    int referencias_ = 0;
    qsizetype mensajesAlMorir_ = 0;
    DiscoDeLaTienda muerte_;  // the pending folder a dead program can no longer write
};

// What a box of a press says of the press's own ticket: that it was printed, that it was
// not, that it is not known, or nothing (an error frame, a ticket of an earlier sale, a log
// that cannot take a line). Each box must be one of the program's texts, whole.
enum class Dice { Impreso, NoImpreso, SinSaber, Nada, Desconocida };

Dice que_dice(const QString& texto) {
    static const auto patron = [](const char* p) { return QRegularExpression(QStringLiteral("^(?:") + QString::fromUtf8(p) + QStringLiteral(")$"),
                                                                             QRegularExpression::DotMatchesEverythingOption); };
    static const QList<std::pair<QRegularExpression, Dice>> cajas = {
        {patron("La impresora fiscal imprimió el ticket de esta venta pero no informó su número \\(.+\\)\\. La venta queda pendiente y se "
                "guardará con el número que la impresora informe, al volver a facturar o al abrir el programa\\. No vuelva a facturar este "
                "carrito\\."),
         Dice::Impreso},
        {patron("La impresora fiscal informó un error, pero imprimió el ticket de esta venta: la venta se guardó con el comprobante \\d+\\."),
         Dice::Impreso},
        {patron("No se sabe si la impresora fiscal imprimió el ticket de esta venta \\(.+\\)\\. La venta queda pendiente y se guardará con el "
                "número que la impresora informe, al volver a facturar o al abrir el programa\\. No vuelva a facturar este carrito\\."),
         Dice::SinSaber},
        // A close whose answer did not arrive or was an error, and a number that has not moved: the
        // clerk, asked with the paper at hand, says (a careful one's first answer releases it when
        // the paper shows none).
        {patron("No se sabe si la impresora fiscal imprimió el ticket de esta venta: la impresora fiscal no confirmó que cerró el ticket "
                "\\(no respondió al pedido de cerrarlo, o respondió con un error\\) y (?:su último comprobante sigue siendo el \\d+|no tiene ningún comprobante de la letra [ABC])\\.\n\nSe pidió:\n.+"),
         Dice::SinSaber},
        {patron("No se imprimió el ticket: la impresora fiscal no respondió al consultar su último comprobante\\. No se emitió nada y el "
                "carrito queda como estaba; revise la impresora y presione de nuevo\\."),
         Dice::NoImpreso},
        {patron("No se imprimió esta venta: la impresora fiscal todavía no dijo si imprimió el ticket de una venta anterior:\n(?:- .+\n)+\n"
                "No vuelva a facturar ese carrito: puede que su ticket esté impreso\\. Revise la impresora \\(encendida, conectada, con "
                "papel\\) y presione de nuevo: se le volverá a preguntar antes de imprimir\\."),
         Dice::NoImpreso},
        {patron("No se imprimió otro ticket: la impresora fiscal todavía no dijo si imprimió el ticket de este carrito \\(.+\\)\\. No lo facture "
                "de otra forma: puede que su ticket esté impreso\\. Revise la impresora \\(encendida, conectada, con papel\\) y presione de "
                "nuevo: se le volverá a preguntar antes de imprimir\\."),
         Dice::NoImpreso},
        {patron("No se imprimió todavía el ticket de esta venta: antes se guardó la venta del ticket [\\d, ]+, como se indicó\\. Si esta "
                "venta es la misma, no la facture de nuevo; si es otra, presione otra vez para imprimir su ticket\\."),
         Dice::NoImpreso},
        {patron("ERR CLO001: La impresora fiscal no cerró el ticket\\. No se guardó la venta; el carrito queda como estaba\\."), Dice::NoImpreso},
        {patron("ERR [A-Z]+\\d+: No se puede abrir el ticket: la impresora fiscal tenía abierto un comprobante \\(.+\\) de una venta que no se "
                "emitió, (?:y se canceló\\. No se imprimió nada de esta venta: presione de nuevo para imprimir su ticket\\.|y no se pudo "
                "cancelar: puede seguir abierto\\. No se imprimió nada de esta venta: revise la impresora \\(encendida, conectada, con "
                "papel\\) y presione de nuevo\\.)"),
         Dice::NoImpreso},
        {patron("La impresora fiscal dejó de responder antes de que se le pidiera cerrar el ticket de esta venta \\(.+\\), así que el ticket "
                "no se emitió\\. Revise la impresora \\(encendida, conectada, con papel\\) y presione de nuevo: antes de imprimir se "
                "confirmará con la impresora\\."),
         Dice::NoImpreso},
        // A ticket an earlier press printed (this cart's or another sale's), found before this press prints.
        {patron("La impresora fiscal había impreso el ticket \\d+ (?:de una venta anterior \\(.+\\) sin que se guardara|de este carrito "
                "\\(.+\\) sin que se guardara la venta)\\. (?:Se guardó ahora "
                "con ese número\\.|No se pudo guardar todavía: .+ Queda pendiente y se guardará al volver a facturar\\.)\n\nLa venta: .+"),
         Dice::Nada},
        {patron("ERR [A-Z]+\\d+: (?:Se produjo un error(?: de conexión)?(?: con la impresora fiscal: .+ \\(código 0x[0-9A-F]{8}\\))?\\. "
                "Intente nuevamente\\.|La impresora fiscal rechazó la operación: .+ \\(código 0x[0-9A-F]{8}\\)\\. Intente nuevamente\\.|"
                "La impresora fiscal respondió con un error: .+ \\(código -?\\d+\\)\\.)"),
         Dice::Nada},
        {patron("No se puede escribir el archivo de log .+ \\(.+\\)\\. La operación en curso se interrumpió; corrija la causa y vuelva a "
                "intentarla\\."),
         Dice::Nada},
        {patron("ERR [A-Z]+\\d+: No se puede escribir el archivo de log .+ \\(.+\\)\\. La operación con la impresora fiscal se interrumpió; "
                "corrija la causa y vuelva a intentarla\\."),
         Dice::Nada},
    };
    for (const auto& [re, dice] : cajas)
        if (re.match(texto).hasMatch()) return dice;
    return Dice::Desconocida;
}

// The boxes of one press: each a text of the program; at most one says what became of the
// press's ticket, and that one is true (`imprimio`: the printer issued a ticket during it).
void revisar_cajas(const QList<DialogosGuion::Llamada>& llamadas, qsizetype desde, bool imprimio) {
    QStringList veredictos;
    for (qsizetype i = desde; i < llamadas.size(); ++i) {
        const QString& texto = llamadas[i].texto;
        const Dice dice = que_dice(texto);
        if (dice == Dice::Desconocida) ADD_FAILURE() << "una caja que no es del programa: " << texto.toStdString();
        if (dice == Dice::NoImpreso && imprimio) ADD_FAILURE() << "dice que no se imprimió un ticket impreso: " << texto.toStdString();
        if (dice == Dice::Impreso && !imprimio) ADD_FAILURE() << "dice que se imprimió un ticket que no existe: " << texto.toStdString();
        if (dice != Dice::Nada && dice != Dice::Desconocida) veredictos << texto;
    }
    if (veredictos.size() > 1) ADD_FAILURE() << "cajas que se contradicen:\n" << veredictos.join(QStringLiteral("\n---\n")).toStdString();
}

// The carts stored by "Guardar Venta" that were also stored with their voucher (every cart
// has a total of its own).
int guardadas_dos_veces() {
    return valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas a JOIN Brisolvek_facturas b ON a.Total = b.Total AND "
                                         "a.tipo = 'Factura' AND b.tipo = 'Factura a emitir'"))
        .toInt();
}

// The clerk's step after a first press that did not finish the sale (and the next customer
// after any): `presionar` presses the invoicing button, `guardar` is "Guardar Venta".
template <class TiendaT, class CarroT, class Presionar, class Guardar>
void siguiente_paso(TiendaT& t, Paso paso, CarroT& carro, bool& terminada, int& clientes, Presionar&& presionar, Guardar&& guardar) {
    if (!terminada) {
        switch (paso) {
            case Paso::OtraVez: presionar(carro, terminada); break;
            case Paso::CerrarYAbrir:
                // Reopened, the cart keeps its reference while its voucher is in flight.
                if (!hay_solicitud_pendiente(carro.referencia)) carro.referencia += QStringLiteral("b");
                presionar(carro, terminada);
                break;
            case Paso::GuardarVenta: terminada = guardar(carro); break;
            case Paso::OtroCliente: break;
            case Paso::Reinicio:
                t.reiniciar();
                // Unless the start said it stored it, the clerk types the same cart again: a new
                // sale to the program.
                if (t.guardada(carro)) break;
                carro.referencia += QStringLiteral("c");
                presionar(carro, terminada);
                break;
        }
    }
    if (paso == Paso::OtroCliente) {
        bool otra = false;
        presionar(t.carro(++clientes), otra);
    }
}

// Runs one case on a shop whose earlier cases were all settled: the first customer's cart is
// pressed under the faults, then the clerk's step, then the faults end and the program starts
// again.
void correr(Tienda& t, const Caso& caso, int& clientes) {
    SCOPED_TRACE(caso.nombre);
    t.inyector.fijar(caso.fallas);
    t.inyector.veces.clear();
    t.inyector.llamadas.clear();
    const QStringList antes = t.tickets();
    const qsizetype cajas = t.dialogos.llamadas.size();

    // A press: its messages may not deny a ticket it printed.
    const auto presionar = [&](const Tienda::Carro& c, bool& terminada) {
        const qsizetype mensajes = t.dialogos.llamadas.size();
        const qsizetype impresos = t.cuantos_tickets();
        bool muerta = false;
        try {
            terminada = t.imprimir(c);
        } catch (const Muerte&) {
            muerta = true;
            terminada = false;
        }
        if (t.inyector.muerta) {
            muerta = true;
            terminada = false;
            t.revivir();
        }
        revisar_cajas(t.dialogos.llamadas, mensajes, t.cuantos_tickets() > impresos);
        if (muerta) {
            t.reiniciar();
            // The start tells the clerk which sales it stored: that cart is finished.
            terminada = t.guardada(c);
        }
        return !muerta;
    };

    Tienda::Carro carro = t.carro(++clientes);
    bool terminada = false;
    presionar(carro, terminada);
    // The press whose close the printer answered with an error never asks for a second ticket.
    for (qsizetype i = cajas; caso.sinReintento && i < t.dialogos.llamadas.size(); ++i) {
        EXPECT_FALSE(t.dialogos.llamadas[i].texto.contains(QStringLiteral("Intente nuevamente"))) << t.dialogos.llamadas[i].texto.toStdString();
    }
    if (caso.guardadaAlPresionar) {
        EXPECT_TRUE(terminada && t.guardada(carro)) << "la primera vez no se guardó la venta";
        EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    }
    siguiente_paso(t, caso.paso, carro, terminada, clientes, presionar, [&](const Tienda::Carro& c) {
        bool muerta = false;
        try {
            if (t.guardar_sin_imprimir(c) && !t.inyector.muerta) return true;
        } catch (const Muerte&) {
            muerta = true;
        }
        if (muerta || t.inyector.muerta) t.reiniciar();
        return false;
    });
    // Before the faults end: every ticket issued is stored or waits in a pending file.
    const QStringList impresos = t.tickets();
    const qsizetype nuevos = impresos.size() - antes.size();
    EXPECT_LE(nuevos, t.vendidas().size() - (antes.size()) + archivos_ventas_pendientes().size());

    t.inyector.fijar({});
    t.vaciar_disco();
    t.reiniciar();
    EXPECT_EQ(t.vendidas().join(QLatin1Char(' ')).toStdString(), impresos.join(QLatin1Char(' ')).toStdString())
        << "llamadas: " << t.inyector.llamadas.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(guardadas_dos_veces(), 0);
    EXPECT_EQ(t.libros(), "");
}

// The calls whose answer the program reads (a setting of speed or port, a trailer line or
// a model query it does not check are left out) and the sale's commit: each (function, k-th
// call) of one clean sale, and one call more of each, a retry or the next press.
QList<FallaEn> posiciones(const Dispositivo& d) {
    static const QStringList leidas = {QStringLiteral("Conectar"), QStringLiteral("ConsultarNumeroComprobanteUltimo"),
                                       QStringLiteral("CargarDatosCliente"), QStringLiteral("AbrirComprobante"),
                                       QStringLiteral("ImprimirItem"), QStringLiteral("ConsultarTipoComprobanteActual"),
                                       QStringLiteral("CerrarComprobante"), QStringLiteral("Cancelar"), QStringLiteral("Desconectar"),
                                       QStringLiteral("UltimoComprobante"), QStringLiteral("DatosComprador"), QStringLiteral("Estado"),
                                       kGuardado};
    const BasesDemo bases;
    Tienda t(d, false);
    bool terminada = t.imprimir(t.carro(1));
    EXPECT_TRUE(terminada);
    QList<FallaEn> lista;
    QMap<QString, int> veces;
    for (const QString& f : std::as_const(t.inyector.llamadas))
        if (leidas.contains(f)) lista << FallaEn{f, ++veces[f], Falla::Rechazo};
    for (auto it = veces.cbegin(); it != veces.cend(); ++it) lista << FallaEn{it.key(), it.value() + 1, Falla::Rechazo};
    return lista;
}

std::string texto(const FallaEn& f) {
    return std::string(nombre(f.falla)) + (duradera(f.falla) ? " desde " : " en ") + f.funcion.toStdString() + " #" + std::to_string(f.vez);
}

// The faults that may fall on a call of the list.
QList<Falla> fallas_en(const FallaEn& lugar) {
    if (lugar.funcion == kGuardado) return {Falla::MuerteTrasGuardar};
    return {std::begin(kFallas), std::end(kFallas)};
}

Caso caso_de(const QList<FallaEn>& fallas, Paso p) {
    std::string n;
    for (const FallaEn& f : fallas) n += (n.empty() ? "" : " + ") + texto(f);
    return Caso{n + ", " + nombre(p), fallas, p};
}

// Every pair of faults at any two calls of the list, each followed by every step; with
// `muestra`, that many of them, drawn with a fixed seed.
QList<Caso> pares_de(const QList<FallaEn>& lugares, std::optional<qsizetype> muestra = std::nullopt) {
    QList<std::pair<FallaEn, FallaEn>> fallas;
    for (int i = 0; i < lugares.size(); ++i)
        for (int j = i + 1; j < lugares.size(); ++j)
            for (Falla f : fallas_en(lugares[i]))
                for (Falla g : fallas_en(lugares[j])) {
                    if (duradera(f)) continue;  // nothing falls after a lasting fault
                    FallaEn a = lugares[i], b = lugares[j];
                    a.falla = f;
                    b.falla = g;
                    fallas << std::pair{a, b};
                }
    QList<std::pair<qsizetype, Paso>> elegidos;
    for (qsizetype k = 0; k < fallas.size(); ++k)
        for (Paso p : kPasos) elegidos << std::pair{k, p};
    if (muestra) {
        std::mt19937 azar(81);
        std::shuffle(elegidos.begin(), elegidos.end(), azar);
        elegidos.resize(std::min(*muestra, elegidos.size()));
    }
    QList<Caso> casos;
    for (const auto& [k, p] : std::as_const(elegidos)) casos << caso_de({fallas[k].first, fallas[k].second}, p);
    return casos;
}

// Every single fault followed by every step; every pair of passing faults at two calls next to
// each other (the second within the next two calls of the list), followed by one step in turn (on
// the stand-in whose Cancelar numbers, where what differs is the cancel, only the single faults);
// and a fixed sample of the pairs at any two calls, any two faults (a lasting one second), any
// step. With
// BRISOLVEK_TODOS_LOS_PARES=1 the pairs are all of them instead (by hand, see the README).
constexpr int kVecinas = 2;
constexpr qsizetype kMuestraDePares = 4000;
QList<Caso> generar(const Dispositivo& d) {
    const QList<FallaEn> lugares = posiciones(d);
    QList<Caso> casos;
    for (int i = 0; i < lugares.size(); ++i)
        for (Falla f : fallas_en(lugares[i])) {
            FallaEn a = lugares[i];
            a.falla = f;
            for (Paso p : kPasos) casos << caso_de({a}, p);
            const int vecinas = d.cancelar_numera || duradera(f) ? 0 : kVecinas;
            for (int j = i + 1; j < lugares.size() && j <= i + vecinas; ++j)
                for (Falla g : fallas_en(lugares[j])) {
                    // A lasting fault after another: in the sample of pairs.
                    if ((f == Falla::Muerte && g == Falla::Muerte) || duradera(g)) continue;
                    FallaEn b = lugares[j];
                    b.falla = g;
                    casos << caso_de({a, b}, kPasos[casos.size() % std::size(kPasos)]);
                }
        }
    if (qEnvironmentVariableIntValue("BRISOLVEK_TODOS_LOS_PARES") == 1) return casos + pares_de(lugares);
    return casos + pares_de(lugares, kMuestraDePares);
}

// The named failures, each in the table.
QList<Caso> nombrados(const Dispositivo& d) {
    const QString consulta = de_biblioteca(d) ? QStringLiteral("ConsultarNumeroComprobanteUltimo") : QStringLiteral("UltimoComprobante");
    const QString item = QStringLiteral("ImprimirItem");
    const QString cierre = QStringLiteral("CerrarComprobante");
    QList<Caso> casos;
    // The number before printing is busy once, then the item is refused or the program dies.
    casos << Caso{"consulta previa ocupada y artículo rechazado", {{consulta, 1, Falla::Ocupada}, {item, 1, Falla::Rechazo}}, Paso::OtraVez};
    casos << Caso{"consulta previa ocupada y programa muerto", {{consulta, 1, Falla::Ocupada}, {item, 1, Falla::Muerte}}, Paso::Reinicio};
    // The close prints and answers an error, and the query after it fails.
    const int tras_cierre = de_biblioteca(d) ? 3 : 2;
    casos << Caso{"cierre impreso sin respuesta y consulta fallida",
                  {{cierre, 1, Falla::PerdidaDespues}, {consulta, tras_cierre, Falla::Ocupada}}, Paso::OtraVez};
    casos << Caso{"cierre impreso sin respuesta y consultas fallidas",
                  {{cierre, 1, Falla::PerdidaDespues}, {consulta, tras_cierre, Falla::Ocupada}, {consulta, tras_cierre + 1, Falla::Ocupada},
                   {consulta, tras_cierre + 2, Falla::Ocupada}, {consulta, tras_cierre + 3, Falla::Ocupada}},
                  Paso::OtraVez};
    // The query after a good close fails once.
    casos << Caso{"consulta tras un buen cierre fallida", {{consulta, tras_cierre, Falla::Ocupada}}, Paso::OtroCliente, true};
    // Killed while printing, recovered at the start; the next sales under the printer's numbers.
    casos << Caso{"muerto al cerrar", {{cierre, 1, Falla::PerdidaDespues}, {consulta, tras_cierre, Falla::Muerte}}, Paso::OtroCliente};
    // A voucher the program cancels (a refused item): never a sale, whatever Cancelar does to "último".
    casos << Caso{"artículo rechazado y cancelado", {{item, 1, Falla::Rechazo}}, Paso::OtraVez};
    // A close answered with an error, the ticket printed or not: the number decides, asked again
    // while it has not moved; never "try again" on the printer's word.
    casos << Caso{"cierre rechazado sin imprimir", {{cierre, 1, Falla::Rechazo}}, Paso::CerrarYAbrir, false, true};
    casos << Caso{"cierre rechazado sin imprimir, presiona otra vez", {{cierre, 1, Falla::Rechazo}}, Paso::OtraVez, false, true};
    casos << Caso{"cierre impreso y rechazado", {{cierre, 1, Falla::RechazoTrasActuar}}, Paso::OtraVez, true, true};
    casos << Caso{"cierre impreso y rechazado, el cliente siguiente", {{cierre, 1, Falla::RechazoTrasActuar}}, Paso::OtroCliente, true, true};
    casos << Caso{"cierre impreso y rechazado y consulta fallida",
                  {{cierre, 1, Falla::RechazoTrasActuar}, {consulta, tras_cierre, Falla::Ocupada}}, Paso::OtraVez, false, true};
    casos << Caso{"cierre impreso y rechazado y programa muerto",
                  {{cierre, 1, Falla::RechazoTrasActuar}, {consulta, tras_cierre, Falla::Muerte}}, Paso::Reinicio, false, true};
    // Killed once the sale is committed, before its pending file goes: the start finds the
    // finished file of a sale stored already and only removes it.
    casos << Caso{"programa muerto tras guardar la venta", {{kGuardado, 1, Falla::MuerteTrasGuardar}}, Paso::OtraVez};
    casos << Caso{"programa muerto tras guardar la venta, el cliente siguiente", {{kGuardado, 1, Falla::MuerteTrasGuardar}}, Paso::OtroCliente};
    casos << Caso{"cierre impreso sin respuesta y programa muerto tras guardar la venta",
                  {{cierre, 1, Falla::PerdidaDespues}, {kGuardado, 1, Falla::MuerteTrasGuardar}}, Paso::Reinicio};
    // Three busy questions before printing, then a refused item on the next press.
    casos << Caso{"tres consultas previas ocupadas y artículo rechazado",
                  {{consulta, 1, Falla::Ocupada}, {consulta, 2, Falla::Ocupada}, {consulta, 3, Falla::Ocupada}, {item, 1, Falla::Rechazo}},
                  Paso::OtraVez};
    // Lasting: switched off while printing or once the ticket is closed; silent once it is
    // closed (its number comes back empty): the ticket waits, blocks the next, and is stored
    // when the printer answers.
    casos << Caso{"impresora apagada en el artículo", {{item, 1, Falla::Apagada}}, Paso::OtraVez};
    casos << Caso{"impresora apagada tras el cierre", {{consulta, tras_cierre, Falla::Apagada}}, Paso::OtroCliente};
    casos << Caso{"impresora callada tras el cierre", {{consulta, tras_cierre, Falla::Muda}}, Paso::OtraVez};
    casos << Caso{"impresora callada tras el cierre, el cliente siguiente", {{consulta, tras_cierre, Falla::Muda}}, Paso::OtroCliente};
    return casos;
}

// The shops' folders in memory while it lives: the table makes and deletes thousands of small
// files, each synced, and on a disk the file system's own work is most of a case's time. What the
// program writes and syncs is the same; only a real power loss would tell the difference, and no
// case makes one.
class TiendasEnMemoria {
public:
    TiendasEnMemoria() : anterior_(qgetenv("TMPDIR")), habia_(qEnvironmentVariableIsSet("TMPDIR")) {
        // A few shops of some 2 MB each live at once per process.
        const QString memoria = QStringLiteral("/dev/shm");
        const QFileInfo info(memoria);
        if (info.isDir() && info.isWritable() && QStorageInfo(memoria).bytesAvailable() > (qint64(32) << 20))
            qputenv("TMPDIR", memoria.toUtf8());
    }
    ~TiendasEnMemoria() {
        if (habia_) qputenv("TMPDIR", anterior_);
        else qunsetenv("TMPDIR");
    }

private:
    QByteArray anterior_;
    bool habia_;
};

// A shop's working folder: the demo databases as BasesDemo leaves them, copied from the first
// one made in this process (bringing the schema up to date is most of a fresh folder's cost).
class BasesDeLaTienda : public CarpetaTemporal {
public:
    BasesDeLaTienda() {
        static const std::unique_ptr<QTemporaryDir> plantilla = [] {
            auto dir = std::make_unique<QTemporaryDir>();
            const BasesDemo bases;
            copiar(bases.ruta(), dir->path());
            return dir;
        }();
        copiar(plantilla->path(), ruta());
    }

private:
    static void copiar(const QString& de, const QString& a) {
        for (const QString& archivo : QDir(de).entryList(QDir::Files)) {
            if (!QFile::copy(QDir(de).filePath(archivo), QDir(a).filePath(archivo))) ADD_FAILURE() << "no se copió " << archivo.toStdString();
            QFile::setPermissions(QDir(a).filePath(archivo), QFile::ReadOwner | QFile::WriteOwner);
        }
    }
};

class ComprobantesEnVuelo : public ::testing::TestWithParam<std::tuple<Dispositivo, int>> {};

// The generated table is run in shards, so that the runner spreads it over its cores.
constexpr int kPartes = 6;

}  // namespace

TEST_P(ComprobantesEnVuelo, CadaTicketEmitidoEsUnaVentaGuardadaConSuNumero) {
    const auto [dispositivo, parte] = GetParam();
    SCOPED_TRACE(nombre(dispositivo));
    const TiendasEnMemoria memoria;
    const QList<Caso> casos = parte == 0 ? nombrados(dispositivo) : generar(dispositivo);
    // By hand, BRISOLVEK_TANDA=j/m runs the j-th (from 0) of m batches of each part.
    const QStringList tanda = qEnvironmentVariable("BRISOLVEK_TANDA", QStringLiteral("0/1")).split(QLatin1Char('/'));
    const int tandas = std::max(1, tanda.value(1).toInt()), esta = tanda.value(0).toInt();
    QList<Caso> mios;
    for (int i = 0; i < casos.size(); ++i)
        if (parte == 0 || (i % kPartes == parte - 1 && i / kPartes % tandas == esta)) mios << casos[i];
    // A fresh shop now and then keeps the printer's folder and the database small; every third
    // one is under the monotributo (the named cases run in one of each). The day ends with a Z
    // closing every few cases. The table stops at its first failing case; all the pairs, run by
    // hand, go on after it in a fresh shop.
    const bool todos = qEnvironmentVariableIntValue("BRISOLVEK_TODOS_LOS_PARES") == 1;
    const auto fallas = [] { return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count(); };
    constexpr int kPorTienda = 60;
    constexpr int kPorDia = 7;
    if (parte == 0) mios += mios;
    for (qsizetype i = 0, tiendas = 0; i < mios.size() && (todos || !::testing::Test::HasFailure()); ++tiendas) {
        const BasesDeLaTienda bases;
        const bool monotributo = parte == 0 ? i > 0 : tiendas % 3 == 2;
        SCOPED_TRACE(monotributo ? "comercio monotributista" : "comercio responsable inscripto");
        Tienda t(dispositivo, monotributo);
        int clientes = 0;
        const int antes = fallas();
        const qsizetype hasta = parte == 0 && i == 0 ? mios.size() / 2 : i + kPorTienda;
        for (int dia = 1; i < mios.size() && i < hasta && fallas() == antes; ++dia) {
            correr(t, mios[i++], clientes);
            if (dia % kPorDia == 0 && fallas() == antes) t.cierre_z();
        }
        if (fallas() == antes) t.cierre_z();
    }
    std::printf("%s, parte %d: %lld casos de %lld\n", nombre(dispositivo).c_str(), parte, static_cast<long long>(mios.size()),
                static_cast<long long>(casos.size()));
}

INSTANTIATE_TEST_SUITE_P(Impresoras, ComprobantesEnVuelo,
                         ::testing::Combine(::testing::ValuesIn(dispositivos_de_la_tabla()), ::testing::Range(0, kPartes + 1)),
                         [](const auto& info) {
                             const Dispositivo& d = std::get<0>(info.param);
                             std::string n;
                             for (const QChar c : d.modelo)
                                 if (c.isLetterOrNumber() && c.unicode() < 128) n += static_cast<char>(c.unicode());
                             if (d.cancelar_numera) n += "CancelarNumera";
                             return n + (std::get<1>(info.param) == 0 ? std::string("_Nombrados") : "_Parte" + std::to_string(std::get<1>(info.param)));
                         });

// A voucher an earlier sale left open in the printer, and the printer switched off between
// answering that it holds one and the cancel (or at the cancel): the press does not say it was
// cancelled, sends nothing of this sale over it, and gives one box, the true one. Once the
// printer answers, the next press cancels it and says so, and the one after prints.
TEST(ComprobanteAbiertoYApagada, NiSeDiceCanceladoNiSeImprimeEncima) {
    const QString sin_respuesta = QStringLiteral(
        "La impresora fiscal dejó de responder antes de que se le pidiera cerrar el ticket de esta venta (la impresora fiscal no informó su "
        "último comprobante), así que el ticket no se emitió. Revise la impresora (encendida, conectada, con papel) y presione de nuevo: "
        "antes de imprimir se confirmará con la impresora.");
    const struct {
        const char* caso;
        const char* funcion;  // the printer goes silent at (or right after) its first call
        bool tras;
        bool rechaza;  // instead, it answers and refuses the cancel
        QString caja;
    } casos[] = {
        {"apagada tras decir que hay uno abierto", "ConsultarTipoComprobanteActual", true, false, sin_respuesta},
        {"apagada al cancelarlo", "Cancelar", false, false, sin_respuesta},
        {"cancelación rechazada", "", false, true,
         QStringLiteral("ERR OPE001: No se puede abrir el ticket: la impresora fiscal tenía abierto un comprobante (Tique) de una venta que "
                        "no se emitió, y no se pudo cancelar: puede seguir abierto. No se imprimió nada de esta venta: revise la impresora "
                        "(encendida, conectada, con papel) y presione de nuevo.")},
    };
    const auto callar = sustituta<void (*)(const char*, int, int)>("SustitutaCallarDesde");
    const auto rechazar = sustituta<void (*)(const char*, int)>("SustitutaRechazar");
    const auto quitar_rechazos = sustituta<void (*)()>("SustitutaQuitarRechazos");
    const auto diario = sustituta<const char* (*)()>("SustitutaDiario");
    const auto borrar_diario = sustituta<void (*)()>("SustitutaBorrarDiario");
    ASSERT_TRUE(callar && rechazar && quitar_rechazos && diario && borrar_diario);
    for (const auto& c : casos) {
        SCOPED_TRACE(c.caso);
        const BasesDeLaTienda bases;
        Tienda t(kEpsonTM, false);
        // The earlier sale's voucher, opened and never closed.
        ASSERT_EQ(sustituta<int (*)()>("Conectar")(), 0);
        ASSERT_EQ(sustituta<int (*)(int)>("AbrirComprobante")(2), 0);
        const Tienda::Carro carro = t.carro(1);

        callar(c.funcion, 1, c.tras ? 1 : 0);
        if (c.rechaza) rechazar("Cancelar", 0x05000010);
        borrar_diario();
        EXPECT_FALSE(t.imprimir(carro));
        EXPECT_EQ(t.dialogos.mensajes(), QStringList{c.caja});
        const QString llamadas = QString::fromLatin1(diario());
        const qsizetype consulta = llamadas.indexOf(QStringLiteral("ConsultarTipoComprobanteActual|"));
        ASSERT_GE(consulta, 0) << llamadas.toStdString();
        for (const char* comienzo : {"CargarDatosCliente|", "AbrirComprobante|", "ImprimirItem|", "CerrarComprobante"})
            EXPECT_FALSE(llamadas.mid(consulta).contains(QLatin1String(comienzo))) << comienzo << " sobre el comprobante abierto:\n"
                                                                                    << llamadas.toStdString();
        EXPECT_TRUE(t.tickets().isEmpty());

        // The printer answers again.
        callar("", 0, 0);
        quitar_rechazos();
        t.dialogos.llamadas.clear();
        EXPECT_FALSE(t.imprimir(carro));
        EXPECT_EQ(t.dialogos.mensajes(),
                  QStringList{QStringLiteral("ERR OPE001: No se puede abrir el ticket: la impresora fiscal tenía abierto un comprobante (Tique) de "
                                             "una venta que no se emitió, y se canceló. No se imprimió nada de esta venta: presione de nuevo "
                                             "para imprimir su ticket.")});
        EXPECT_TRUE(t.imprimir(carro));
        EXPECT_EQ(t.tickets(), QStringList{Tienda::comprobante(QStringLiteral("A"), 1)});
        EXPECT_EQ(t.vendidas(), t.tickets());
        EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    }
}

// Before a closing, the printer says it holds a voucher open and goes silent at the cancel
// (the Epson stand-in, the simulated Hasar): the voucher is not said cancelled, no closing is
// made over it, and one box says it may still be open. Once the printer answers, the closing
// cancels it, says so, and is made once.
TEST(ComprobanteAbiertoYApagada, AntesDelCierreNoSeCierraEncima) {
    const auto callar = sustituta<void (*)(const char*, int, int)>("SustitutaCallarDesde");
    const auto cierres = sustituta<const char* (*)()>("SustitutaCierresZ");
    ASSERT_TRUE(callar && cierres);
    for (const auto& [dispositivo, tipo] : {std::pair{kEpsonTM, " (Tique Factura B)"}, std::pair{kHasar, ""}}) {
        SCOPED_TRACE(nombre(dispositivo));
        const BasesDeLaTienda bases;
        Tienda t(dispositivo, false);
        const auto cierres_z = [&] {
            return !de_biblioteca(dispositivo)
                       ? QDir(Carpetas::ruta_programa(ImpresoraFiscalSimulada::kCarpeta)).entryList({QStringLiteral("Cierre Z *.txt")}, QDir::Files).size()
                       : QString::fromLatin1(cierres()).split(QLatin1Char(','), Qt::SkipEmptyParts).size();
        };
        // A sale that stopped halfway: its voucher open, an item on it.
        ASSERT_TRUE(Impresora_Fiscal::IF_Connect());
        QString nombre = QStringLiteral("Cliente"), domicilio = QStringLiteral("Calle 1"), numero = QStringLiteral("20123456"),
                iva = QStringLiteral("F"), iva_comercio = QStringLiteral("I");
        ASSERT_TRUE(Impresora_Fiscal::IF_Open(QStringLiteral("B"), nombre, domicilio, QStringLiteral("DNI"), numero, iva, iva_comercio, false, false));
        ASSERT_TRUE(Impresora_Fiscal::IF_ADD_ELEMENT(QStringLiteral("Tornillo"), QStringLiteral("2"), QStringLiteral("121"), QStringLiteral("F"), 21));
        t.dialogos.llamadas.clear();

        t.inyector.veces.clear();
        if (!de_biblioteca(dispositivo)) t.inyector.fijar({{QStringLiteral("Cancelar"), 1, decltype(FallaEn::falla)::Apagada}});
        else callar("Cancelar", 1, 0);
        EXPECT_FALSE(Impresora_Fiscal::IF_Cierre_Z());
        EXPECT_TRUE(Impresora_Fiscal::IF_Cierre_falla_informada());
        EXPECT_EQ(t.dialogos.mensajes(),
                  QStringList{QStringLiteral("La impresora tiene un comprobante abierto") + QString::fromLatin1(tipo) +
                              QStringLiteral(" que no se emitió, y no se pudo cancelar: puede seguir abierto. No se hizo el cierre Z; revise la "
                                             "impresora (encendida, conectada, con papel) e intente de nuevo.")});
        EXPECT_EQ(cierres_z(), 0);

        // The printer answers again.
        t.inyector.fijar({});
        callar("", 0, 0);
        t.dialogos.llamadas.clear();
        EXPECT_TRUE(Impresora_Fiscal::IF_Cierre_Z());
        EXPECT_EQ(t.dialogos.mensajes(), QStringList{QStringLiteral("La impresora tenía un comprobante abierto") + QString::fromLatin1(tipo) +
                                                     QStringLiteral(" que no se emitió: se canceló antes del cierre Z.")});
        EXPECT_EQ(cierres_z(), 1);
        EXPECT_TRUE(t.tickets().isEmpty());
    }
}

// ---------------------------------------------------------------------------------------
// The tax authority as the device: the fake service on 127.0.0.1, each of its WSFEv1 calls
// of one voucher (and of the clerk's next step) answered as scripted: refused (an error block),
// the answer lost after the service acted (cut halfway), or lost before (a fault, nothing
// done), the client's disk full from that call on (no file takes a byte more), or the
// program killed at it (before the call arrives, after the service acted, at the store of the
// next voucher it grants, or once that store is committed and before its pending file goes),
// then started again. A kill between those moments leaves what one of them leaves: the
// pending file is written before the request leaves (a kill before it is one at the call
// before, after it one at this call), and the log holds nothing the start reads. The voucher
// is an invoice (the invoicing button) or a credit note of a stored invoice (the credit-note
// dialog's button). Checked: the vouchers authorised are the sales stored, each with its CAE
// and number, once; none lost before the restart; no message of a press that got a voucher
// authorised says that nothing was.
//
// ./test.sh runs every single fault followed by every step, and each pair of faults (for a
// credit note, at two calls one after the other) followed by one step in turn. By hand, BRISOLVEK_TODOS_LOS_PARES=1 runs every pair over more calls
// (as many as a case reaches) followed by every step, in the same shards:
// `BRISOLVEK_TODOS_LOS_PARES=1 ctest -j4 -R ComprobantesEnVuelo`.
namespace {

using FormaWsfe = ServidorAfipPrueba::GuionWsfe::Forma;
using PerdidaWsfe = ServidorAfipPrueba::GuionWsfe::Perdida;

constexpr Falla kFallasAfip[] = {Falla::Rechazo, Falla::PerdidaDespues, Falla::PerdidaAntes, Falla::DiscoLleno,
                                 Falla::Muerte, Falla::MuerteTrasActuar, Falla::MuerteAlGuardar, Falla::MuerteTrasGuardar};
// A credit note has no "Guardar Venta": its dialog only issues it.
constexpr Paso kPasosNota[] = {Paso::OtraVez, Paso::CerrarYAbrir, Paso::OtroCliente, Paso::Reinicio};

bool todos_los_pares_afip() { return qEnvironmentVariableIntValue("BRISOLVEK_TODOS_LOS_PARES") == 1; }
// The WSFEv1 calls a fault may fall on, counted over the case (every pair: as many as a case
// with two faults and a restart reaches).
int llamadas_afip() { return todos_los_pares_afip() ? 6 : 5; }

// The shop's credit notes are numbered from here on (an invoice's number stays below it), so
// that a voucher number in a message tells its type.
constexpr qint64 kNotasDesde = 50000;
const QString kTipoNota = QStringLiteral("008");  // a class B credit note, as the request names it
// The point of sale the credited invoices were issued from, before this table's.
const QString kPuntoAnterior = QStringLiteral("2");

ServidorAfipPrueba::GuionWsfe guion_de(Falla f) {
    switch (f) {
        case Falla::Rechazo: return {FormaWsfe::Errores, QStringLiteral("El campo  DocNro es invalido."), PerdidaWsfe::Ninguna};
        case Falla::PerdidaDespues: return {FormaWsfe::Normal, {}, PerdidaWsfe::Cortada};
        default: return {FormaWsfe::Falla, QStringLiteral("Server was unable to process request."), PerdidaWsfe::Ninguna};
    }
}

class TiendaAfip;
// The messages from `desde` on, of a press or a start: one that says a voucher was not
// authorised names one that was not before (`ya`; the number may be given to this sale
// afterwards), and one that names none speaks of that press, which got none (`antes`).
void revisar_mensajes(const TiendaAfip& t, qsizetype desde, qsizetype antes, const QStringList& ya);

class TiendaAfip {
public:
    TiendaAfip() {
        CarritosPrueba::ajustes_base();
        CarritosPrueba::ajustes({{"impresora_fiscal", "1"}, {"IF_max_efectivo", "100000"}, {"IF_max_tarjeta", "50000"},
                 {"IF_Modelo", "Factura Electronica A.F.I.P."}, {"iva", "21"}});
        preparar_tienda_afip();
        afip.emitir_ticket();
        afip.ultimos[ServidorAfipPrueba::clave(QStringLiteral("3"), kTipoNota)] = kNotasDesde;
        asentada_.emplace();
        // The invoices credited were issued before, elsewhere.
        verificador_.alcance = QStringLiteral("Puntoventa <> '") + kPuntoAnterior + QLatin1Char('\'');
    }
    ~TiendaAfip() {
        cerrar_nota();
        base.muerta = false;
    }
    ClienteWebPrueba web{3000, std::make_unique<BasesDeLaTienda>()};
    ServidorAfipPrueba afip;
    FachadaReal fachada;
    BaseVigilada base;

    // A cart; with `factura`, a credit note of that stored invoice for the whole of it.
    struct Carro {
        int n = 0;
        QString referencia;
        QList<LineaVenta> lineas;
        QList<DatosItem> items;
        qint32 factura = 0;
    };
    // While `notas`, each cart is a credit note of an invoice made ready by facturar_para_notas.
    bool notas = false;
    Carro carro(int n) {
        if (notas && !facturadas_.isEmpty()) return facturadas_.takeFirst();
        Carro c;
        c.n = n;
        c.referencia = QStringLiteral("A%1-%2").arg(n).arg(++referencias_);
        LineaVenta l;
        l.cantidad = QString::number(n);
        l.articulo = QStringLiteral("Pintura");
        l.precio = QStringLiteral("121");
        l.importe = QString::number(121 * n);
        l.iva = QStringLiteral("21");
        c.lineas << l;
        c.items << item_de_linea(l, QStringLiteral("100"));
        return c;
    }
    // Invoices to credit, until `cuantas` wait: issued the day before at point of sale 2 and
    // stored as the sale writer stores them (not this table's vouchers: see vendidas()).
    void facturar_para_notas(int& clientes, qsizetype cuantas) {
        while (facturadas_.size() < cuantas) {
            const bool eran = std::exchange(notas, false);
            Carro c = carro(++clientes);
            notas = eran;
            DatosCabecera cab = cabecera(c, QStringLiteral("Factura"));
            cab.fecha = cab.fecha.addDays(-1);
            cab.Puntoventa = kPuntoAnterior;
            cab.TIPO_DOC = QStringLiteral("DNI");
            cab.forma_de_pago = QStringLiteral("Efectivo");
            cab.FE_CAE_numero = QStringLiteral("7%1").arg(c.n, 13, 10, QLatin1Char('0'));
            cab.FE_CAE_fechaVencimiento = cab.fecha.addDays(10).toString(QStringLiteral("yyyyMMdd"));
            cab.FE_CAE_ID = QString::number(c.n);
            c.factura = guardar_venta(armar_venta(cab, c.items));
            facturadas_ << c;
        }
    }
    static DatosCabecera cabecera(const Carro& c, const QString& tipo) {
        DatosCabecera cab;
        cab.fecha = QDateTime::currentDateTime();
        cab.tipo = tipo;
        cab.letra = QStringLiteral("B");
        cab.Puntoventa = QStringLiteral("3");
        cab.cliente = QStringLiteral("F - CONSUMIDOR FINAL");
        cab.Total = cab.Total_facturado = QString::number(121 * c.n);
        cab.total_neto = QString::number(100 * c.n);
        cab.Total_iva = QString::number(21 * c.n);
        cab.nro_referencia = c.referencia;
        return cab;
    }
    // The invoicing button (or the credit-note dialog's): whether the sale is finished (stored,
    // or its voucher authorised).
    bool pedir(const Carro& c) {
        if (c.factura) return pedir_nota(c);
        Impresion im;
        im.cliente = cliente_fiscal(QStringLiteral("F - CONSUMIDOR FINAL"), QString(), QString(), QString(), QString(), QStringLiteral("DNI"),
                                    INI_Functions::leer_parametro_ini(QStringLiteral("IF_tipo_IVA")));
        im.electronica = true;
        im.total = std::int64_t{12100} * c.n;
        im.forma_de_pago = QStringLiteral("Efectivo");
        if (!preparar_items(im, c.lineas).isEmpty()) ADD_FAILURE() << "el comprobante no suma el total";
        bool emitido = false;
        try {
            const auto id = imprimir_y_guardar_venta(
                cabecera(c, QStringLiteral("Factura")), c.items, {},
                [&](DatosCabecera& cab) {
                    const ResultadoImpresion r = imprimir_comprobante(im, c.lineas);
                    if (!r.ok) return false;
                    cab.FE_CAE_numero = r.cae;
                    cab.FE_CAE_fechaVencimiento = r.vencimiento;
                    cab.FE_CAE_ID = r.numero;
                    return true;
                },
                &emitido);
            return id.has_value() || emitido;
        } catch (const ErrorBrisolvek&) {
            return emitido;
        }
    }
    // "Emitir Nota de Crédito" on the dialog open for that invoice (opened, with the whole
    // invoice to credit as it proposes, when none is): finished when the dialog closes.
    bool pedir_nota(const Carro& c) {
        // A log that cannot take a line stops the click (or the opening) where it is, and the
        // application says so.
        try {
            if (!nota_ || notaDe_ != c.factura) {
                cerrar_nota();
                nota_ = std::make_unique<FrmNotadeCredito>();
                nota_->ID_Factura = c.factura;
                if (!nota_->Form_Load()) {
                    cerrar_nota();
                    return false;
                }
                notaDe_ = c.factura;  // shown
            }
            nota_->findChild<QPushButton*>(QStringLiteral("Command_notadecredito"))->click();
        } catch (const General_Functions::ErrorLog& e) {
            General_Functions::avisar_error_log(e);
        } catch (const ErrorBrisolvek& e) {
            if (!muerta) ADD_FAILURE() << "un error salió de la nota de crédito: " << e.descripcion().toStdString();
        }
        const bool cerrada = nota_ && nota_->result() == QDialog::Accepted;
        if (cerrada || !notaDe_) cerrar_nota();
        return cerrada;
    }
    // The credit-note dialog closed ("Volver"), or gone with the program.
    void cerrar_nota() {
        nota_.reset();
        notaDe_ = 0;
    }
    // "Guardar Venta" in the invoicing dialog, opened as the clerk opens it on a cart typed
    // again with the same lines (the question about the vouchers waiting answered "later"):
    // "Imprimir factura" unticked, the button pressed once. Whether the sale was stored (the
    // dialog closed).
    bool guardar_sin_factura(const Carro& c) {
        CarritosPrueba::CarritoSuelto carrito;
        QStringList celdas = {QString::number(c.n), QStringLiteral("Pintura"), QStringLiteral("121"), QString::number(121 * c.n), QStringLiteral("21")};
        while (celdas.size() < Carritos::kColumnas) celdas << QString();
        carrito.grilla.AddItem(celdas.join(QLatin1Char('\t')));
        frmFacturar dialogo([&carrito](int n) -> ListGrid* { return n == 1 ? &carrito.grilla : nullptr; });
        dialogo.carrito = 1;
        dialogo.vaciar_carrito = [&carrito](int) { carrito.grilla.Clear(); };
        // A log that cannot take a line stops the opening or the click where it is, and the
        // application says so.
        try {
            web.dialogos.respuestas = {Dialogos::Respuesta::No};
            guardar_ventas_pendientes(true);
            web.dialogos.respuestas.clear();
            dialogo.Form_Load();
            dialogo.findChild<QCheckBox*>(QStringLiteral("Check_Imprimir"))->click();
            auto* boton = dialogo.findChild<QPushButton*>(QStringLiteral("Command_imprimir"));
            if (boton->text() != QLatin1String("Guardar Venta")) ADD_FAILURE() << "el botón dice " << boton->text().toStdString();
            boton->click();
        } catch (const General_Functions::ErrorLog& e) {
            General_Functions::avisar_error_log(e);
        }
        web.dialogos.respuestas.clear();
        return dialogo.result() == QDialog::Accepted;
    }
    bool guardada(const Carro& c) const {
        return c.factura ? valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito' AND Total = ?"),
                                          {-121 * c.n})
                                   .toInt() > 0
                         : valor_clientes(QStringLiteral("SELECT COUNT(*) FROM Brisolvek_facturas WHERE tipo = 'Factura' AND Total = ?"), {121 * c.n})
                                   .toInt() > 0;
    }
    // The program starts again: nothing of a killed one's memory is left (its voucher state,
    // its windows, the clerk's scripted answers), the pending sales are decided. Killed again
    // while starting, it starts once more.
    void reiniciar() {
        do {
            revivir();
            cerrar_nota();
            Impresora_Fiscal::estado() = Impresora_Fiscal::Estado{};
            web.dialogos.respuestas = {Dialogos::Respuesta::Si};
            const qsizetype mensajes = web.dialogos.llamadas.size();
            const qsizetype antes = afip.autorizados.size();
            const QStringList ya = afip.autorizados.keys();
            // The start runs from the main window's first show: a log that cannot take a line
            // stops it there, and the application says so.
            try {
                guardar_ventas_pendientes(true);
            } catch (const General_Functions::ErrorLog& e) {
                General_Functions::avisar_error_log(e);
            }
            callar_muerta();
            revisar_mensajes(*this, mensajes, antes, ya);
        } while (muerta);
    }
    DiscoDeLaTienda disco;
    // The disk full: no file of the program may take a byte more (its pending files, its
    // database and journal, its log), while a file may still be removed or renamed, as on a
    // real full disk. (A dead program's disk, DiscoDeLaTienda, refuses the removals too.)
    void llenar_disco() {
        if (!discoLleno_) discoLleno_ = std::make_unique<LimiteTamanoArchivos>(0);
    }
    void vaciar_disco() {
        discoLleno_.reset();
        disco.vaciar();
    }
    bool disco_lleno() const { return disco.lleno() || discoLleno_; }

    // A killed program, without throwing through the event loop the client waits in: from the
    // moment it dies nothing it still does reaches the service (each later call fails there
    // before the service acts), its pending files or its database, and what it shows is not
    // shown; its flow runs out on its own and reiniciar() starts a new one. With `soloBase`
    // it dies at the database's write of the sale: the pending file it wrote before stays.
    bool muerta = false;
    qsizetype mensajesAlMorir = -1;  // the messages shown before the death (-1: all count)
    void morir(bool soloBase = false) { morir_(!soloBase, true, !soloBase); }
    // Killed at a commit of its database (from the engine's hook, which must not use the
    // connection): only the pending files are shut; the later commits are rolled back.
    void morir_tras_guardar() { morir_(true, false, true); }
    // What a dead program showed after its death never reached the clerk.
    void callar_muerta() {
        if (muerta && mensajesAlMorir >= 0 && web.dialogos.llamadas.size() > mensajesAlMorir)
            web.dialogos.llamadas.resize(mensajesAlMorir);
    }
    void revivir() {
        if (!muerta) return;
        callar_muerta();
        muerta = false;
        base.muerta = false;
        if (!discoPrevio_) vaciar_disco();
        espera_consulta_dispositivo() = esperaPrevia_;
    }
    // Each authorised voucher as "number CAE", and each stored sale's (invoices and credit
    // notes, those credited excepted).
    QStringList autorizados() const {
        QStringList lista;
        for (auto it = afip.autorizados.cbegin(); it != afip.autorizados.cend(); ++it)
            lista << it.key().section(QLatin1Char('/'), 2) + QLatin1Char(' ') + it.value().cae;
        lista.sort();
        return lista;
    }
    QStringList vendidas() const {
        QStringList lista = filas_clientes(QStringLiteral("SELECT FE_CAE_ID || ' ' || FE_CAE_numero FROM Brisolvek_facturas WHERE tipo IN "
                                                          "('Factura', 'Nota de Crédito') AND Puntoventa <> ?"),
                                           {kPuntoAnterior});
        lista.sort();
        return lista;
    }

    // The books against what the service authorised (see VerificadorLibros): the breaches, "" when none.
    std::string libros() { return verificador_.revisar_texto({}, VerificadorLibros::autorizados(afip)).toStdString(); }

private:
    void morir_(bool carpeta, bool base_, bool callar) {
        if (muerta) return;
        muerta = true;
        discoPrevio_ = disco_lleno();
        disco.llenar(carpeta, base_);
        mensajesAlMorir = callar ? web.dialogos.llamadas.size() : -1;
        esperaPrevia_ = espera_consulta_dispositivo();
        espera_consulta_dispositivo() = [](int) {};
        base.muerta = true;
    }
    std::optional<ConfiguracionAsentada> asentada_;
    VerificadorLibros verificador_;
    int referencias_ = 0;
    bool discoPrevio_ = false;
    std::function<void(int)> esperaPrevia_;
    std::unique_ptr<LimiteTamanoArchivos> discoLleno_;
    QList<Carro> facturadas_;
    std::unique_ptr<FrmNotadeCredito> nota_;
    qint32 notaDe_ = 0;
};

bool dice_que_no_se_autorizo(const QString& texto) {
    static const QRegularExpression frases(QStringLiteral("no lo registró|no las registró|No se envió nada"), QRegularExpression::CaseInsensitiveOption);
    return frases.match(texto).hasMatch();
}

// What a box says of the voucher of the press (Impreso: authorised), read whole as one of the
// program's texts; the boxes of the start and those about earlier vouchers say Nada here.
Dice que_dice_afip(const QString& texto) {
    static const auto patron = [](const char* p) { return QRegularExpression(QStringLiteral("^(?:") + QString::fromUtf8(p) + QStringLiteral(")$"),
                                                                             QRegularExpression::DotMatchesEverythingOption); };
    static const QRegularExpression consultado(QStringLiteral("^.+\\. Se consultó a la AFIP(?: por (?:el comprobante|la nota de crédito [ABC]) \\d+-\\d+)?: (.+)$"),
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QList<std::pair<QRegularExpression, Dice>> cajas = {
        {patron("AFIP autorizó (?:el comprobante|la nota de crédito) .+"), Dice::Impreso},
        {patron("AFIP no (?:lo registró|registró la nota de crédito [ABC] \\d+-\\d+); puede intentar de nuevo\\."), Dice::NoImpreso},
        {patron("No se sabe si la AFIP autorizó (?:el comprobante|la nota de crédito) .+"), Dice::SinSaber},
        {patron("La AFIP autorizó la nota de crédito [ABC] \\d+-\\d+ con el CAE \\d+\\.\n\n¿Desea imprimir un facsímil del documento\\?"), Dice::Impreso},
        {patron("La AFIP autorizó la Nota de Crédito número \\d+ con el CAE '\\d+', pero no se pudo guardar en la base de datos: .+"), Dice::Impreso},
        {patron("No se pudo generar la Nota de Crédito: .+ No se envió nada a la AFIP\\."), Dice::NoImpreso},
        {patron("No se pudo generar la Nota de Crédito: .+ No se sabe si la AFIP la autorizó: revísela en el control de la AFIP antes de "
                "volver a pedirla\\."),
         Dice::SinSaber},
        {patron("No se pudo recuperar desde los servidores de la AFIP el número del último comprobante\\. .+"), Dice::NoImpreso},
        {patron("Hay un error en los datos ingresados, por favor controle los datos \\(por ejemplo que el CUIT coincida con la condición del "
                "IVA\\) e intente nuevamente\\.\n.+"),
         Dice::NoImpreso},
        {patron("No se pidió todavía el comprobante de esta venta: antes se guardó .+"), Dice::NoImpreso},
        {patron("No se pidió el comprobante de esta venta: antes hay que saber si la AFIP autorizó .+"), Dice::NoImpreso},
        {patron("No se pidió todavía esta nota de crédito: antes se guardó .+"), Dice::NoImpreso},
        {patron("No se pidió esta nota de crédito: antes hay que saber si la AFIP autorizó .+"), Dice::NoImpreso},
        // Notes the service holds that the books lacked, settled before this one is asked.
        {patron("No se pidió todavía esta nota de crédito: antes se consultó a la AFIP por las notas de crédito que podían acreditar "
                "la misma factura\\..+"),
         Dice::NoImpreso},
        {patron("(?:Se consultó a la AFIP por sus notas de crédito|No se sabe todavía qué factura acredita).+"), Dice::Nada},
        {patron("¿Está seguro de generar una Nota de Crédito por un total de \\$ [\\d.,]+ a favor de .+\\?"), Dice::Nada},
        // A note pending or stored credits its invoice: what is left to credit is less, or nothing.
        {patron("El total de la Nota de Crédito es 0\\."), Dice::Nada},
        {patron("No se puede generar la Nota de Crédito: la nota de crédito acredita .+"), Dice::Nada},
        {patron("Se produjo un error al intentar generar la Nota de Crédito en los servidores de la AFIP\\. Consulte el LOG para más "
                "información\\."),
         Dice::Nada},
        {patron("Estos comprobantes se pidieron a la AFIP y no se sabe si los autorizó, porque su respuesta no llegó:\n.+"), Dice::Nada},
        {patron("Se guardaron las (?:ventas|notas de crédito|ventas y notas de crédito) que habían quedado pendientes:\n.+"), Dice::Nada},
        {patron("Estas (?:ventas|notas de crédito|ventas y notas de crédito) habían quedado esperando la respuesta de la AFIP\\. AFIP no las "
                "registró, así que no se guardaron; puede (?:facturarlas|emitirlas|facturarlas o emitirlas) de nuevo:\n.+"),
         Dice::Nada},
        {patron("La AFIP no respondió la consulta por estos comprobantes:\n.+"), Dice::Nada},
        {patron("El pedido (?:del comprobante|de la nota de crédito [ABC]) \\d+-\\d+ a la AFIP \\(.+\\) había quedado sin respuesta clara\\. .+"), Dice::Nada},
        {patron("No se guardó: este carrito tiene los mismos artículos y total que una venta cuyo comprobante se pidió y todavía no se sabe si "
                "se emitió:\n.+"),
         Dice::Nada},
        {patron("No se pudieron guardar los datos: .+"), Dice::Nada},
        {patron("No se pudo guardar la venta: .+"), Dice::Nada},
        {patron("ERR [A-Z]+\\d+: Se produjo un error de conexión\\. Intente nuevamente\\."), Dice::Nada},
        {patron("No se puede escribir el archivo de log .+ \\(.+\\)\\. La operación en curso se interrumpió; corrija la causa y vuelva a "
                "intentarla\\."),
         Dice::Nada},
    };
    const auto m = consultado.match(texto);
    const QString dicho = m.hasMatch() ? m.captured(1) : texto;
    for (const auto& [re, dice] : cajas)
        if (re.match(dicho).hasMatch()) return dice;
    return Dice::Desconocida;
}

void revisar_mensajes(const TiendaAfip& t, qsizetype desde, qsizetype antes, const QStringList& ya) {
    static const QRegularExpression comprobante(QStringLiteral("(\\d{5})-(\\d{8})"));
    // Each box one of the program's texts; the verdicts on the press's voucher agree.
    QSet<Dice> veredictos;
    QStringList dichos;
    for (qsizetype i = desde; i < t.web.dialogos.llamadas.size(); ++i) {
        const QString& texto = t.web.dialogos.llamadas[i].texto;
        const Dice dice = que_dice_afip(texto);
        if (dice == Dice::Desconocida) ADD_FAILURE() << "una caja que no es del programa: " << texto.toStdString();
        if (dice != Dice::Nada && dice != Dice::Desconocida) {
            veredictos << dice;
            dichos << texto;
        }
    }
    if (veredictos.contains(Dice::Impreso) && veredictos.size() > 1)
        ADD_FAILURE() << "cajas que se contradicen:\n" << dichos.join(QStringLiteral("\n---\n")).toStdString();
    for (qsizetype i = desde; i < t.web.dialogos.llamadas.size(); ++i) {
        const QString& texto = t.web.dialogos.llamadas[i].texto;
        if (!dice_que_no_se_autorizo(texto)) continue;
        const auto m = comprobante.match(texto);
        if (!m.hasMatch()) {
            EXPECT_EQ(t.afip.autorizados.size(), antes) << texto.toStdString();
            continue;
        }
        const qint64 numero = m.captured(2).toLongLong();
        const QString clave = ServidorAfipPrueba::comprobante(QString::number(m.captured(1).toInt()),
                                                              numero > kNotasDesde ? kTipoNota : QStringLiteral("6"), QString::number(numero));
        EXPECT_FALSE(ya.contains(clave)) << texto.toStdString();
    }
}

struct CasoAfip {
    std::string nombre;
    QMap<int, Falla> fallas;  // by WSFEv1 call, 0-based over the case
    Paso paso = Paso::OtraVez;
    bool nota = false;  // a credit note, else an invoice
};

// Answers the WSFEv1 calls the case made before the faults ended.
int correr_afip(TiendaAfip& t, const CasoAfip& caso, int& clientes) {
    SCOPED_TRACE(caso.nombre);
    // The invoices a credit note credits are stored before the faults.
    t.notas = caso.nota;
    if (caso.nota) t.facturar_para_notas(clientes, caso.paso == Paso::OtroCliente ? 2 : 1);
    t.afip.guionWsfe.clear();
    for (int i = 0; i < llamadas_afip(); ++i) {
        const auto f = caso.fallas.constFind(i);
        t.afip.guionWsfe << (f != caso.fallas.cend() && (*f == Falla::Rechazo || *f == Falla::PerdidaDespues || *f == Falla::PerdidaAntes)
                                 ? guion_de(*f)
                                 : ServidorAfipPrueba::GuionWsfe{});
    }
    // Each call the service receives from a living program counts; a dead one's never arrives.
    int llamada = 0;
    bool morirAlGuardar = false;
    t.afip.alRecibirWsfe = [&](const QString& operacion) {
        const ServidorAfipPrueba::GuionWsfe noLlega = guion_de(Falla::PerdidaAntes);
        if (t.muerta) {
            t.afip.guionWsfe.prepend(noLlega);
            return;
        }
        const auto f = caso.fallas.constFind(llamada++);
        if (f != caso.fallas.cend()) {
            if (*f == Falla::DiscoLleno) t.llenar_disco();
            if (*f == Falla::MuerteAlGuardar) morirAlGuardar = true;
            // Killed once the next sale stored is committed, before its pending file goes.
            if (*f == Falla::MuerteTrasGuardar) t.base.trasGuardarVenta = [&t] { t.morir_tras_guardar(); };
            if (*f == Falla::Muerte) {
                t.morir();
                t.afip.guionWsfe.first() = noLlega;
                return;
            }
            if (*f == Falla::MuerteTrasActuar) t.morir();
        }
        // Killed at the sale's store: the service grants the voucher, the answer is read and
        // the program dies writing the sale to its database.
        if (morirAlGuardar && operacion == QLatin1String("FECAESolicitar")) {
            morirAlGuardar = false;
            t.morir(true);
        }
    };
    const auto presionar = [&](const TiendaAfip::Carro& c, bool& terminada) {
        const qsizetype mensajes = t.web.dialogos.llamadas.size();
        const qsizetype antes = t.afip.autorizados.size();
        const QStringList ya = t.afip.autorizados.keys();
        terminada = t.pedir(c);
        t.callar_muerta();
        revisar_mensajes(t, mensajes, antes, ya);
        if (t.muerta) {
            // Dead: every voucher issued so far is stored or waits in a pending file.
            EXPECT_LE(t.autorizados().size(), t.vendidas().size() + archivos_ventas_pendientes().size());
            t.reiniciar();
            // The start tells the clerk which sales it stored: that cart is finished.
            terminada = t.guardada(c);
        }
    };
    TiendaAfip::Carro carro = t.carro(++clientes);
    bool terminada = false;
    presionar(carro, terminada);
    // Pressed again, the credit note's dialog is the one still open; any other step closes it.
    if (caso.paso != Paso::OtraVez) t.cerrar_nota();
    siguiente_paso(t, caso.paso, carro, terminada, clientes, presionar, [&](const TiendaAfip::Carro& c) { return t.guardar_sin_factura(c); });
    t.cerrar_nota();
    EXPECT_LE(t.autorizados().size(), t.vendidas().size() + archivos_ventas_pendientes().size());
    const int hechas = llamada;
    t.base.trasGuardarVenta = nullptr;
    t.revivir();
    t.afip.guionWsfe.clear();
    t.afip.alRecibirWsfe = nullptr;
    t.vaciar_disco();
    t.reiniciar();
    EXPECT_EQ(t.vendidas().join(QLatin1Char(',')).toStdString(), t.autorizados().join(QLatin1Char(',')).toStdString());
    EXPECT_TRUE(archivos_ventas_pendientes().isEmpty());
    EXPECT_EQ(guardadas_dos_veces(), 0);
    // Each credit note credits the whole of its invoice: a second one is a note issued twice.
    EXPECT_EQ(filas_clientes(QStringLiteral("SELECT nro_referencia FROM Brisolvek_facturas WHERE tipo = 'Nota de Crédito' "
                                            "GROUP BY nro_referencia HAVING COUNT(*) > 1")),
              QStringList());
    EXPECT_EQ(t.libros(), "");
    return hechas;
}

std::string texto_afip(int llamada, Falla f) { return std::string(nombre(f)) + " en la llamada " + std::to_string(llamada + 1) + " a WSFEv1"; }

QList<CasoAfip> generar_afip() {
    QList<CasoAfip> casos;
    // The named ones: a voucher authorised whose answer is cut, then the clerk saves the cart
    // without invoice; the same after a restart; the answer and its query both lost.
    casos << CasoAfip{"autorizado sin respuesta y Guardar Venta", {{1, Falla::PerdidaDespues}, {2, Falla::PerdidaAntes}}, Paso::GuardarVenta};
    casos << CasoAfip{"autorizado sin respuesta y reinicio", {{1, Falla::PerdidaDespues}, {2, Falla::PerdidaAntes}}, Paso::Reinicio};
    // A credit note authorised whose answer is lost, or whose log cannot take the answer on a
    // full disk: undecided, settled by the service's record, never asked again.
    casos << CasoAfip{"nota de crédito autorizada sin respuesta, otra vez", {{1, Falla::PerdidaDespues}, {2, Falla::PerdidaAntes}}, Paso::OtraVez, true};
    casos << CasoAfip{"nota de crédito con el disco lleno al pedirla, otra vez", {{1, Falla::DiscoLleno}}, Paso::OtraVez, true};
    // Killed once the sale is committed: the start finds it stored and only removes the file.
    casos << CasoAfip{"muerto tras guardar la venta", {{1, Falla::MuerteTrasGuardar}}, Paso::OtroCliente};
    casos << CasoAfip{"nota de crédito: muerto tras guardarla", {{1, Falla::MuerteTrasGuardar}}, Paso::OtroCliente, true};
    const bool todos = todos_los_pares_afip();
    const int llamadas = llamadas_afip();
    for (const bool nota : {false, true}) {
        QList<Paso> pasos;
        for (Paso p : kPasos)
            if (!nota || std::find(std::begin(kPasosNota), std::end(kPasosNota), p) != std::end(kPasosNota)) pasos << p;
        const std::string clase = nota ? "nota de crédito: " : "";
        for (int i = 0; i < llamadas; ++i)
            for (Falla f : kFallasAfip) {
                for (Paso p : pasos) casos << CasoAfip{clase + texto_afip(i, f) + ", " + nombre(p), {{i, f}}, p, nota};
                // A credit note's pairs in ./test.sh: at two calls one after the other.
                const int hasta = todos || !nota ? llamadas : std::min(llamadas, i + 2);
                for (int j = i + 1; j < hasta; ++j)
                    for (Falla g : kFallasAfip) {
                        const std::string par = clase + texto_afip(i, f) + " + " + texto_afip(j, g) + ", ";
                        if (todos)
                            for (Paso p : pasos) casos << CasoAfip{par + nombre(p), {{i, f}, {j, g}}, p, nota};
                        else {
                            const Paso p = pasos[casos.size() % pasos.size()];
                            casos << CasoAfip{par + nombre(p), {{i, f}, {j, g}}, p, nota};
                        }
                    }
            }
    }
    return casos;
}

// The generated table is run in shards, so that the runner spreads it over its cores.
constexpr int kPartesAfip = 24;
class ComprobantesEnVueloAfip : public ::testing::TestWithParam<int> {};

}  // namespace

TEST_P(ComprobantesEnVueloAfip, CadaComprobanteAutorizadoEsUnaVentaGuardadaConSuCae) {
    const int parte = GetParam();
    const TiendasEnMemoria memoria;
    const QList<CasoAfip> casos = generar_afip();
    QList<CasoAfip> mios;
    for (int i = parte; i < casos.size(); i += kPartesAfip) mios << casos[i];
    // A fresh shop now and then keeps the database and the log small.
    constexpr int kPorTienda = 40;
    int alcanzadas = 0;  // the most calls a case made: faults reach them all when within llamadas_afip()
    for (int desde = 0; desde < mios.size() && !::testing::Test::HasFailure(); desde += kPorTienda) {
        TiendaAfip t;
        int clientes = 0;
        for (int i = desde; i < mios.size() && i < desde + kPorTienda && !::testing::Test::HasFailure(); ++i)
            alcanzadas = std::max(alcanzadas, correr_afip(t, mios[i], clientes));
    }
    std::printf("AFIP, parte %d: %lld casos de %lld, hasta %d llamadas a WSFEv1 por caso\n", parte, static_cast<long long>(mios.size()),
                static_cast<long long>(casos.size()), alcanzadas);
}

INSTANTIATE_TEST_SUITE_P(Afip, ComprobantesEnVueloAfip, ::testing::Range(0, kPartesAfip),
                         [](const auto& info) { return "Parte" + std::to_string(info.param); });
