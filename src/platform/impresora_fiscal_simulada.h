#pragma once
// A fiscal printer that exists only as files: it stands behind Epson's fiscal library and
// the Epson and Hasar controls, answering their calls as a printer would. It keeps its
// counters (the last number of each voucher type, the day's totals, the number of Z
// closings) in its folder across runs, and writes each closed voucher and each X and Z
// report there as a text file marked "NO FISCAL" on its first line, under a temporary name
// first and renamed into place. A
// call it refuses changes none of its counters; the library explains each refusal code.
//
// Every call is kept in a journal; tests read it, and can make a named call fail.
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

#include "platform/biblioteca_epson_fiscal.h"
#include "platform/control_epson.h"
#include "platform/control_hasar.h"

class ImpresoraFiscalSimulada {
public:
    // The name of the printer's folder inside the working folder.
    static inline const QString kCarpeta = QStringLiteral("Impresora fiscal simulada");

    // Refusal codes of the library (ConsultarDescripcionDeError explains them). A port that
    // cannot be opened is in the library's range of port errors, 0x010000xx.
    static constexpr qint32 kNoConectada = 0x2000001;
    static constexpr qint32 kSinComprobante = 0x2000002;
    static constexpr qint32 kComprobanteAbierto = 0x2000003;
    static constexpr qint32 kCampoInvalido = 0x2000004;
    static constexpr qint32 kPuertoInvalido = 0x1000001;
    static constexpr qint32 kSinArchivo = 0x2000006;
    // The file could not be written because the disk is full (or the file may not grow).
    static constexpr qint32 kSinEspacio = 0x2000007;
    // Conectar while already connected: the connection stands.
    static constexpr qint32 kYaConectada = 0x1000003;
    // The port's timeout: the printer's answer did not arrive.
    static constexpr qint32 kSinRespuesta = 0x100000B;

    // The folder is asked for whenever a file is read or written (it may change with the
    // working folder); it is created when first written.
    explicit ImpresoraFiscalSimulada(std::function<QString()> carpeta);
    explicit ImpresoraFiscalSimulada(const QString& carpeta);
    ~ImpresoraFiscalSimulada();
    ImpresoraFiscalSimulada(const ImpresoraFiscalSimulada&) = delete;
    ImpresoraFiscalSimulada& operator=(const ImpresoraFiscalSimulada&) = delete;

    BibliotecaEpsonFiscal& biblioteca();
    ControlEpson& control_epson();
    ControlHasar& control_hasar();

    // Whether the shop issues letter C vouchers (a monotributo shop); asked when a voucher
    // whose letter the printer chooses is opened. Unset: never.
    std::function<bool()> emisor_monotributo;
    // The letter the printer gives every lettered invoice and credit note it opens from now on, whatever
    // it was asked ("": the letter asked, or its own rules): a printer registered otherwise
    // than the shop's configuration says.
    QString letra_propia;
    // The next this many queries of a last number (the library's and the controls') answer it as
    // it was before the last voucher closed: a printer whose status lags behind its close
    // (until quitar_fallas).
    int consultas_atrasadas = 0;

    // --- The journal ---
    struct Llamada {
        QString interfaz;  // "biblioteca", "epson", "hasar"
        QString funcion;
        QStringList argumentos;
        QString resultado;  // the code or value answered; "error" when it raised one
    };
    const QList<Llamada>& diario() const { return diario_; }
    // Called with the function's name once each call has answered (and been journalled):
    // a test changes the world at that very moment (a disk that fills after a close).
    std::function<void(const QString& funcion)> tras_llamada;
    void limpiar_diario() { diario_.clear(); }
    // The names of the calls made, in order.
    QStringList funciones() const;

    // --- Failures a test asks for (they hold until quitar_fallas) ---
    // The named call answers this code (a control's command answers false).
    void fallar(const QString& funcion, qint32 codigo);
    // The named call raises ErrorDispositivo with this number and description.
    void lanzar(const QString& funcion, long numero, const QString& descripcion);
    // The named call does its work and its answer is lost on the port: the library answers
    // its port's timeout (kSinRespuesta), a control raises that error.
    void perder_respuesta(const QString& funcion) { perdidas_.insert(funcion); }
    // The named call does its work and then answers this code, as a printer that printed and
    // reported an error: the library answers the code, the Epson control false, the Hasar
    // control raises it.
    void fallar_tras_hacer(const QString& funcion, qint32 codigo) { tardios_[funcion] = codigo; }
    // Every call of the library raises the error of a library that cannot be loaded.
    void biblioteca_no_disponible(bool no_disponible) { sinBiblioteca_ = no_disponible; }
    void quitar_fallas();

    // --- What the printer holds ---
    QString carpeta() const;
    bool comprobante_abierto() const;
    // The last number given to a voucher type ("Tique Factura B", "Factura A", ...), 0 when none.
    qint32 ultimo_numero(const QString& tipo) const;
    // The count a voucher type is numbered on. The printers behind the controls number as
    // their makers' status reports it: letter A apart from B and C, which share one count (a
    // printer issues B or C as its owner is registered, never both), and credit notes apart
    // from invoices. The library's printer numbers each AFIP voucher type apart.
    static QString numeracion(const QString& tipo);
    int cierres_z() const;
    int informes_x() const;
    double total_del_dia() const;
    int comprobantes_del_dia() const;
    // The description of a library code, as ConsultarDescripcionDeError gives it.
    static QString descripcion_error(qint32 codigo);

private:
    class Biblioteca;
    class Epson;
    class Hasar;
    friend class Biblioteca;
    friend class Epson;
    friend class Hasar;

    // An item as the printer prints it: the quantity and unit price it was given (the unit
    // price without VAT where the model takes it so), and its amount with VAT in cents:
    // quantity × price (× (1 + rate) for a price without VAT), rounded half away from zero.
    // The ticket's total, the day's total and the Z closing add these amounts.
    struct Item {
        QString descripcion;
        QString cantidad, precio;  // as printed
        double tasa = 0;
        qint64 importe = 0;  // cents
    };
    // The amount of q (in 10^-decimales_q) × p (in 10^-decimales_p) × (1 + rate in
    // hundredths of a percent / 10000), in cents, half away from zero.
    static qint64 importe_item(qint64 cantidad, int decimales_cantidad, qint64 precio, int decimales_precio, qint64 tasa_centesimas);
    // Cents as an amount with two decimals and a decimal comma, as the ticket prints it
    // ("109,99", "-5,00").
    static QString texto_importe(qint64 centavos);
    struct Comprobante {
        QString tipo;  // "Tique Factura B", "Factura A", "Nota de Crédito B", ...
        bool credito = false;
        qint32 numero = 0;
        QStringList encabezado;  // the shop's identification lines
        QStringList comprador;
        QList<Item> items;
        QStringList pagos;
    };
    struct Contadores {
        QMap<QString, qint32> numeros;
        int cierres_z = 0;
        int informes_x = 0;
        qint64 total_dia = 0;  // cents
        int comprobantes_dia = 0;
        int z_descargados = 0;  // Z closings whose report has been downloaded
        // The numbers as they were before the last close (what a lagging query answers); none
        // before the printer's first close here. Kept with the counters: the past of this
        // printer, never another's that the working folder held before.
        std::optional<QMap<QString, qint32>> antes_del_cierre;
    };

    // Before a call runs: raises the error asked for it (or the library's, when the library
    // cannot be loaded), or answers the code asked for it, journalled; nullopt when the
    // call is to run.
    std::optional<qint32> antes(const QString& interfaz, const QString& funcion, const QStringList& argumentos);
    // After a call ran: whether its answer is lost (perder_respuesta), journalled so.
    bool respuesta_perdida(const QString& interfaz, const QString& funcion, const QStringList& argumentos);
    // After a call ran: the code asked for it by fallar_tras_hacer, journalled; nullopt when none.
    std::optional<qint32> fallo_tras_hacer(const QString& interfaz, const QString& funcion, const QStringList& argumentos);
    void anotar(const QString& interfaz, const QString& funcion, const QStringList& argumentos, const QString& resultado);

    Contadores leer_contadores() const;
    // False when the file cannot be written; fallo_escritura_ then tells why.
    bool guardar_contadores(const Contadores& contadores) const;
    bool escribir_archivo(const QString& nombre, const QString& texto) const;
    bool escribir_en(const QString& carpeta, const QString& nombre, const QByteArray& datos) const;

    // Opens a voucher of the type; false when one is open already.
    bool abrir(const QString& tipo, bool credito, const QStringList& comprador);
    // Writes the open voucher's file and counts it; false (and nothing changed) when none
    // is open or the file cannot be written.
    bool cerrar(const QStringList& cola);
    // The X or Z report; false with a voucher open or when the file cannot be written.
    bool informe(bool cierre_z);
    // The report of the closings not yet downloaded, written into the given folder.
    bool periodo_pendiente(const QString& destino) const;
    // A control's last number of a letter and kind, as text ("" when none).
    QString ultimo_de_letra(const QString& letra, bool nota_de_credito);
    // The last number of a count as a query answers it (see consultas_atrasadas).
    qint32 numero_informado(const QString& numeracion);
    // The letter of a voucher asked of `letra` (see letra_propia).
    QString letra_de(const QString& letra) const { return letra_propia.isEmpty() ? letra : letra_propia; }

    std::function<QString()> carpeta_;
    std::unique_ptr<Biblioteca> biblioteca_;
    std::unique_ptr<Epson> epson_;
    std::unique_ptr<Hasar> hasar_;

    std::optional<Comprobante> abierto_;
    QList<Llamada> diario_;
    QMap<QString, qint32> codigos_;
    QMap<QString, std::pair<long, QString>> errores_;
    QSet<QString> perdidas_;
    QMap<QString, qint32> tardios_;
    bool sinBiblioteca_ = false;
    // The refusal code of the last write that failed: kSinEspacio for a full disk,
    // kSinArchivo for any other cause.
    mutable qint32 fallo_escritura_ = kSinArchivo;
};
