#include "invoicing/frmnotadecredito.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <tuple>

#include "core/decimal_exacto.h"
#include "core/filtro_caja_texto.h"
#include "core/ini.h"
#include "core/log.h"
#include "core/numeros.h"
#include "core/texto.h"
#include "invoicing/controles_twips.h"
#include "invoicing/log_facturacion.h"
#include "invoicing/nota_credito_afip.h"
#include "invoicing/notas_segun_afip.h"
#include "invoicing/servicios_fiscales.h"
#include "invoicing/ventas_pendientes.h"
#include "platform/comprobacion_salida.h"
#include "platform/dialogos.h"
#include "platform/pregunta_al_cerrar.h"

using namespace Facturacion;

namespace {

const QString& kTitulo = kTituloNotaCredito;

QLabel* rotulo_nota(QWidget* padre, const char* nombre, const QString& texto, int x, int y, int ancho, int alto) {
    auto* l = control<QLabel>(padre, nombre, x, y, ancho, alto);
    l->setText(texto);
    l->setWordWrap(true);
    return l;
}

Dialogos::Respuesta preguntar_nota(const QString& texto) {
    return Dialogos::instancia().mensaje(texto, Dialogos::Botones::SiNo, Dialogos::Icono::Ninguno, kTitulo);
}

void avisar(const QString& texto) { Dialogos::instancia().mensaje(texto); }

}  // namespace

FrmNotadeCredito::FrmNotadeCredito(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmNotadeCredito"));
    setWindowTitle(QStringLiteral("Generar una Nota de Crédito"));
    setModal(true);
    crear_controles();
    PreguntaAlCerrar::instalar(this);
}

FrmNotadeCredito::~FrmNotadeCredito() { General_Functions::soltar_manejadores(*this); }

void FrmNotadeCredito::crear_controles() {
    setFixedSize(tw(6915), tw(4020));
    // The layout in twips was drawn for an 8-point font.
    QFont letra = font();
    letra.setPointSizeF(8);
    setFont(letra);
    QGroupBox* f = Frame_ndc_ = control<QGroupBox>(this, "Frame_ndc", 20, 120, 6855, 3135);
    f->setTitle(QStringLiteral("Nota de Crédito para la factura"));
    rotulo_nota(f, "Label_Tipo_NDC", QStringLiteral("Tipo de Nota de Crédito"), 120, 400, 3495, 375);
    Text_tipoNDC_ = control<QLineEdit>(f, "Text_tipoNDC", 3960, 360, 2775, 375);
    Text_tipoNDC_->setReadOnly(true);
    rotulo_nota(f, "Label2", QStringLiteral("Cliente (Razón Social o Nombre)"), 120, 880, 3495, 375);
    Text_Cliente_ = control<QLineEdit>(f, "Text_Cliente", 3960, 840, 2775, 375);
    Text_Cliente_->setReadOnly(true);
    Label_IVA_lleno_ = rotulo_nota(f, "Label_IVA_lleno", QStringLiteral("Total a acreditar con IVA al  %IVA% % incluido:"), 120, 1360, 3495, 375);
    // Each box's maximum ("de $" and the amount) stays on one line beside it, whole for any
    // invoice's amount: the box gives it room.
    Text_iva_lleno_ = control<QLineEdit>(f, "Text_iva_lleno", 3960, 1320, 1095, 375);
    Label_de_IVA_LLENO_ = rotulo_nota(f, "Label_de_IVA_LLENO", QStringLiteral("de $"), 5160, 1390, 1575, 255);
    Label_IVA_Mitad_ = rotulo_nota(f, "Label_IVA_Mitad", QStringLiteral("Total a acreditar con IVA al  %IVA% % incluido"), 120, 1840, 3495, 375);
    Text_iva_mitad_ = control<QLineEdit>(f, "Text_iva_mitad", 3960, 1800, 1095, 375);
    Label_de_IVA_MITAD_ = rotulo_nota(f, "Label_de_IVA_MITAD", QStringLiteral("de $"), 5160, 1880, 1575, 255);
    for (QLabel* maximo : {Label_de_IVA_LLENO_, Label_de_IVA_MITAD_}) maximo->setWordWrap(false);
    rotulo_nota(f, "Label1", QStringLiteral("Descripción"), 120, 2280, 3495, 375);
    Text_descripcion_ = control<QPlainTextEdit>(f, "Text_descripcion", 3960, 2280, 2775, 735);
    Text_descripcion_->setTabChangesFocus(true);
    Command_cerrar_ = boton(this, "Command_cerrar", QStringLiteral("Volver"), QStyle::SP_ArrowBack, 20, 3360, 855, 615);
    Command_notadecredito_ = boton(this, "Command_notadecredito", QStringLiteral("Emitir Nota de Crédito"), QStyle::SP_DialogApplyButton,
                                   4920, 3360, 1935, 615);
    // At this font a caption and its picture may need more than the drawn width: each button
    // grows away from the window's edge it stands by, so its caption reads whole.
    const auto dar_lugar = [](QPushButton* b, bool hacia_la_izquierda) {
        const int falta = b->sizeHint().width() - b->width();
        if (falta > 0) b->setGeometry(b->geometry().adjusted(hacia_la_izquierda ? -falta : 0, 0, hacia_la_izquierda ? 0 : falta, 0));
    };
    dar_lugar(Command_cerrar_, false);
    dar_lugar(Command_notadecredito_, true);
    // Between the buttons: what earlier notes credited of the invoice, when they did.
    Label_acreditado_ = rotulo_nota(this, "Label_acreditado", QString(), 960, 3360, 3880, 615);
    Label_acreditado_->setGeometry(QRect(QPoint(Command_cerrar_->geometry().right() + tw(60), Label_acreditado_->y()),
                                         QPoint(Command_notadecredito_->geometry().left() - tw(60), Label_acreditado_->geometry().bottom())));
    // It may name a waiting note by what its file holds: shown as the text it is.
    Label_acreditado_->setTextFormat(Qt::PlainText);
    Label_acreditado_->hide();

    setTabOrder(Command_cerrar_, Command_notadecredito_);
    setTabOrder(Command_notadecredito_, Text_iva_lleno_);
    setTabOrder(Text_iva_lleno_, Text_iva_mitad_);
    setTabOrder(Text_iva_mitad_, Text_descripcion_);
    setTabOrder(Text_descripcion_, Text_tipoNDC_);
    setTabOrder(Text_tipoNDC_, Text_Cliente_);
    Command_cerrar_->setFocus();

    for (QLineEdit* caja : {Text_iva_lleno_, Text_iva_mitad_})
        General_Functions::instalar_filtro_numerico(caja, QStringLiteral("real"), -1, General_Functions::Menos::SeDescarta);
    ComprobacionSalida::instalar(Text_iva_lleno_, [this] {
        salir_de_importe(Text_iva_lleno_, factura_.maximo_lleno, true);
        return true;
    });
    ComprobacionSalida::instalar(Text_iva_mitad_, [this] {
        salir_de_importe(Text_iva_mitad_, factura_.maximo_mitad, false);
        return true;
    });
    for (QLineEdit* caja : {Text_iva_lleno_, Text_iva_mitad_}) connect(caja, &QLineEdit::textChanged, this, [this] { proponer_descripcion(); });
    connect(Command_cerrar_, &QPushButton::clicked, this, [this] { reject(); });
    connect(Command_notadecredito_, &QPushButton::clicked, this, [this] { Command_notadecredito_Click(); });
}

bool FrmNotadeCredito::Form_Load() {
    factura_ = leer_factura_acreditada(ID_Factura);
    const IvaNotaCredito iva = leer_iva_nota_credito();
    calcular_maximos(factura_, iva);
    if (!factura_.error_lectura.isEmpty()) {
        const QString texto = QStringLiteral("No se puede generar la Nota de Crédito: no se pudo leer la factura en la base de datos (") +
                              factura_.error_lectura + QStringLiteral("). Intente nuevamente en unos momentos.");
        log(texto, "E");
        Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTitulo);
        return false;
    }
    // The note is asked of the environment that authorised the invoice, or not at all.
    if (const QString otro = motivo_otro_ambiente(factura_); !otro.isEmpty()) {
        const QString texto = QStringLiteral("No se puede generar la Nota de Crédito: ") + otro + QLatin1Char('.');
        log(texto, "E");
        Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Exclamacion, kTitulo);
        return false;
    }
    Frame_ndc_->setTitle(QStringLiteral("Anulación de la factura ") + factura_.numero_sin_blancos());
    Text_tipoNDC_->setText(factura_.tipo_nota + QStringLiteral(" (") + factura_.codigo + QLatin1Char(')'));
    Text_Cliente_->setText(factura_.linea_cliente);

    if (factura_.sin_iva()) {
        // A voucher C states no VAT: the boxes split its lines as the invoice's own rates do.
        Label_IVA_lleno_->setText(QStringLiteral("Total a acreditar (factura C, sin IVA):"));
        Label_IVA_Mitad_->setText(QStringLiteral("Total a acreditar del resto de la factura (sin IVA)"));
    } else {
        Label_IVA_lleno_->setText(Label_IVA_lleno_->text().replace(QStringLiteral("%IVA%"), iva.texto));
        // The other box credits the invoice's other rates, named as they are.
        Label_IVA_Mitad_->setText(Label_IVA_Mitad_->text().replace(QStringLiteral("%IVA%"), texto_otras_tasas(factura_, iva)));
    }
    mostrar_maximos(factura_.por_consultar.isEmpty());
    descripcion_propuesta_ = Frame_ndc_->title();
    Text_descripcion_->setPlainText(descripcion_propuesta_);
    proponer_descripcion();
    return true;
}

void FrmNotadeCredito::mostrar_maximos(bool proponer) {
    const QString lleno = Numeros::texto_dinero(factura_.maximo_lleno);
    const QString mitad = Numeros::texto_dinero(factura_.maximo_mitad);
    Label_de_IVA_LLENO_->setText(QStringLiteral("de $") + lleno);
    Label_de_IVA_MITAD_->setText(QStringLiteral("de $") + mitad);
    // The boxes propose what is left of the invoice; an amount typed over it comes down to it.
    for (const auto& [caja, maximo, texto] : {std::tuple{Text_iva_lleno_, factura_.maximo_lleno, lleno},
                                               std::tuple{Text_iva_mitad_, factura_.maximo_mitad, mitad}})
        if (proponer || (Numeros::es_numerico(caja->text()) && Numeros::a_numero(caja->text()) > maximo)) caja->setText(texto);
    // What earlier notes credited is said; while a note whose invoice only the tax authority
    // tells may be this one's, nothing is proposed: the press asks the service first.
    const QString antes = texto_acreditado(factura_);
    QString texto = antes.isEmpty() ? QString() : QStringLiteral("Notas de crédito anteriores de esta factura: ") + antes + QLatin1Char('.');
    if (!factura_.por_consultar.isEmpty()) {
        for (QLineEdit* caja : {Text_iva_lleno_, Text_iva_mitad_}) caja->clear();
        texto = QStringLiteral("Antes hay que consultar a la AFIP la ") + factura_.por_consultar.first().mid(3).section(QLatin1Char(','), 0, 0) +
                (factura_.por_consultar.size() > 1 ? QStringLiteral(" y ") + QString::number(factura_.por_consultar.size() - 1) +
                                                         QStringLiteral(" más")
                                                   : QString()) +
                QStringLiteral(": presione Emitir.");
    }
    Label_acreditado_->setText(texto);
    Label_acreditado_->setVisible(!texto.isEmpty());
}

void FrmNotadeCredito::proponer_descripcion() {
    // What the clerk wrote stays.
    if (Text_descripcion_->toPlainText() != descripcion_propuesta_) return;
    // The note's line says what it is: less than the whole invoice is no annulment.
    const auto es_el_maximo = [](const QLineEdit* caja, double maximo) {
        return Numeros::es_numerico(caja->text()) && Numeros::centavos(Numeros::a_numero(caja->text())) == Numeros::centavos(maximo);
    };
    // After an earlier note, what is left is no longer the whole invoice.
    const bool toda = factura_.acreditado.isEmpty() && es_el_maximo(Text_iva_lleno_, factura_.maximo_lleno) &&
                      es_el_maximo(Text_iva_mitad_, factura_.maximo_mitad);
    descripcion_propuesta_ = (toda ? QStringLiteral("Anulación de la factura ") : QStringLiteral("Crédito parcial de la factura ")) +
                             factura_.numero_sin_blancos();
    Text_descripcion_->setPlainText(descripcion_propuesta_);
}

QString FrmNotadeCredito::caja_en_mensaje(bool lleno, const char* ante_iva) const {
    // A C states no VAT: its first box is the note's total, the other the rest of the invoice.
    if (factura_.sin_iva()) return lleno ? QString() : QStringLiteral(" del resto de la factura");
    return QLatin1Char(' ') + QLatin1String(ante_iva) + (lleno ? QStringLiteral("IVA COMPLETO") : QStringLiteral("MEDIO IVA"));
}

void FrmNotadeCredito::salir_de_importe(QLineEdit* caja, double maximo, bool lleno) {
    // An empty or non-numeric amount is left for the issue button to report.
    if (!Numeros::es_numerico(caja->text())) return;
    if (Numeros::a_numero(caja->text()) <= maximo) return;
    const QString texto = Numeros::texto_numero(maximo);
    caja->setText(texto);
    avisar(QStringLiteral("El total de la nota de crédito") + caja_en_mensaje(lleno, "para el ") + QStringLiteral(" no puede superar los $ ") + texto);
}

bool FrmNotadeCredito::AFIP_Nota_de_Credito(double lleno, double mitad, qint32 id_factura, const QString& codigo,
                                            const FacturaAcreditada& factura) {
    nota_ = NotaAutorizada{};
    const bool autorizada = Facturacion::AFIP_Nota_de_Credito(lleno, mitad, id_factura, codigo, factura, nota_);
    // A request that ends before anything is sent tells the clerk why itself.
    afip_avisada_ = !autorizada && !nota_.solicitada;
    return autorizada;
}

NotaGuardada FrmNotadeCredito::salvar_Nota_de_Credito_en_DB(double lleno, double mitad, qint32 id_factura, const QString& codigo) {
    // The note is written down before the tax authority is asked, then stored.
    NotaGuardada guardada =
        Facturacion::salvar_Nota_de_Credito_en_DB(lleno, mitad, factura_, Text_descripcion_->toPlainText(),
                                                  [&](const FacturaAcreditada& leida, NotaAutorizada& nota) {
            if (!AFIP_Nota_de_Credito(lleno, mitad, id_factura, codigo, leida)) return false;
            log(QStringLiteral("Se generó correctamente la Nota de Crédito con el siguente CAE '") + nota_.cae +
                QStringLiteral("' y la siguiente fecha '") + nota_.vencimiento + QStringLiteral("'."));
            nota = nota_;
            return true;
        });
    if (!guardada.nota.cae.isEmpty()) nota_ = guardada.nota;
    return guardada;
}

void FrmNotadeCredito::Command_notadecredito_Click() {
    // What is left is not known yet: the press asks the tax authority about those notes first.
    if (!factura_.por_consultar.isEmpty()) {
        consultar_notas_anteriores();
        return;
    }
    if (!Numeros::es_numerico(Text_iva_lleno_->text())) {
        avisar(QStringLiteral("El Total de la Nota de Crédito") + caja_en_mensaje(true, "con ") + QStringLiteral(" no es un campo numerico."));
        return;
    }
    if (!Numeros::es_numerico(Text_iva_mitad_->text())) {
        avisar(QStringLiteral("El Total de la Nota de Crédito") + caja_en_mensaje(false, "con ") + QStringLiteral(" no es un campo numerico."));
        return;
    }
    const double lleno = Numeros::a_numero(Text_iva_lleno_->text());
    const double mitad = Numeros::a_numero(Text_iva_mitad_->text());
    const double total = lleno + mitad;
    if (total <= 0) {
        avisar(QStringLiteral("El total de la Nota de Crédito es 0."));
        return;
    }
    const QString descripcion = Text_descripcion_->toPlainText();
    if (descripcion.isEmpty()) {
        avisar(QStringLiteral("La descripción esta vacía."));
        return;
    }

    // No note credits more than is left of the invoice at any rate.
    if (const QString exceso = motivo_exceso(lleno, mitad, factura_, leer_iva_nota_credito()); !exceso.isEmpty()) {
        const QString texto = QStringLiteral("No se puede generar la Nota de Crédito: ") + exceso + QLatin1Char('.');
        log(texto, "E");
        Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTitulo);
        return;
    }

    const QString cliente = Text_Cliente_->text().trimmed();
    const QString resumen = QStringLiteral("por un total de $ ") + Numeros::texto_dinero(total) +
                            (cliente.isEmpty() ? QStringLiteral(" a favor de un consumidor final no identificado")
                                               : QStringLiteral(" a favor del cliente '") + cliente + QLatin1Char('\'')) +
                            QStringLiteral(" por la factura ") + factura_.numero;
    if (preguntar_nota(QStringLiteral("¿Está seguro de generar una Nota de Crédito ") + resumen + QLatin1Char('?')) != Dialogos::Respuesta::Si) {
        log(QStringLiteral("El usuario interrumpio la generacion de la Nota de Crédito ") + resumen + QLatin1Char('.'));
        return;
    }
    log(QStringLiteral("Se procede a generar una Nota de Crédito ") + resumen + QLatin1Char('.'));

    // What the store will check (its counter, every text's width) is checked before the tax
    // authority is asked, so such an error never leaves an authorised note unstored.
    try {
        const IvaNotaCredito iva = leer_iva_nota_credito();
        verificar_venta(cabecera_nota_credito(lleno, mitad, factura_, NotaAutorizada{}, iva),
                        items_nota_credito(lleno, mitad, factura_, descripcion, iva));
    } catch (const ErrorBrisolvek& e) {
        log(QStringLiteral("No se puede generar la Nota de Crédito: ") + e.descripcion(), "E");
        Dialogos::instancia().mensaje(QStringLiteral("No se puede generar la Nota de Crédito: ") + e.descripcion(), Dialogos::Botones::Aceptar,
                                      Dialogos::Icono::Critico, kTitulo);
        return;
    }

    afip_avisada_ = false;
    nota_ = NotaAutorizada{};
    try {
        emitir_y_guardar(lleno, mitad);
    } catch (const General_Functions::ErrorLog& e) {
        if (!nota_.solicitada) throw;  // nothing was asked: the application says so, the dialog stays
        // Once the request went out the note may exist, stored or waiting in its file: the
        // dialog does not stay to ask for another one.
        Dialogos::instancia().mensaje(e.descripcion() + QStringLiteral(". La AFIP pudo haber autorizado la Nota de Crédito: búsquela en "
                                                                       "\"Búsqueda de Comprobantes\" antes de volver a generarla."),
                                      Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTitulo);
        accept();
    }
}

void FrmNotadeCredito::consultar_notas_anteriores() {
    const NotasSegunAfip notas = asentar_antes_de_nota(factura_.letra);
    informar_notas_segun_afip(notas);
    calcular_maximos(factura_, leer_iva_nota_credito());
    mostrar_maximos(factura_.por_consultar.isEmpty());
}

void FrmNotadeCredito::emitir_y_guardar(double lleno, double mitad) {
    const NotaGuardada guardada = salvar_Nota_de_Credito_en_DB(lleno, mitad, ID_Factura, factura_.codigo);
    if (!guardada.autorizada) {
        // A request settled as not registered, or one that ended in its own message before
        // anything was sent, has said so; the dialog stays to try again. A press that asked
        // nothing and settled an earlier note instead shows what is left of the invoice now.
        if ((guardada.informada && !nota_.solicitada) || nota_.asentadas) {
            const bool proponer = !factura_.por_consultar.isEmpty();
            calcular_maximos(factura_, leer_iva_nota_credito());
            mostrar_maximos(proponer && factura_.por_consultar.isEmpty());
        }
        if (guardada.informada || afip_avisada_) return;
        if (!guardada.error.isEmpty() && !nota_.solicitada) {
            // It failed before the tax authority was asked (writing the note down first).
            QString causa = guardada.error;
            if (causa.endsWith(QLatin1Char('.'))) causa.chop(1);
            const QString texto = QStringLiteral("No se pudo generar la Nota de Crédito: ") + causa + QStringLiteral(". No se envió nada a la AFIP.");
            log(texto, "E");
            Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, kTitulo);
            return;
        }
        const QString texto = QStringLiteral("Se produjo un error al intentar generar la Nota de Crédito en los servidores de la AFIP. Consulte "
                                             "el LOG para más información.");
        log(texto, "E");
        Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico, QStringLiteral("Error en la AFIP"));
        return;
    }
    if (guardada.id == 0) {
        // The tax authority has the note: issuing again would ask for another number, so the
        // dialog closes and the note waits in its pending file (or is stored, as said).
        if (guardada.informada) {
            accept();
            return;
        }
        log(QStringLiteral("Se generó un Error al intantar salvar la factura en la base de datos."), "E");
        QString texto = QStringLiteral("La AFIP autorizó la Nota de Crédito número ") + QString::number(nota_.numero) +
                        QStringLiteral(" con el CAE '") + nota_.cae + QStringLiteral("', pero no se pudo guardar en la base de datos: ") +
                        guardada.error;
        texto = General_Functions::unir_oraciones(
            texto, guardada.pendiente ? QStringLiteral("La Nota de Crédito queda guardada como pendiente y se guardará al volver a facturar.")
                                      : QStringLiteral("Anote el CAE y el número: la Nota de Crédito no pudo quedar pendiente."));
        Dialogos::instancia().mensaje(texto, Dialogos::Botones::Aceptar, Dialogos::Icono::Critico,
                                      QStringLiteral("Error al guardar la Nota de Crédito"));
        accept();
        return;
    }
    log(QStringLiteral("Se salvo la factura ID = '") + QString::number(guardada.id) + QStringLiteral("' en la base de datos como una Nota de Crédito."));

    // The clerk reads the note's own number and CAE: the note, not the invoice it credits.
    ComprobanteSolicitado emitida;
    emitida.punto_de_venta = INI_Functions::leer_parametro_ini(QStringLiteral("IF_PuntoDeVenta")).trimmed();
    emitida.numero = QString::number(nota_.numero);
    if (preguntar_nota(QStringLiteral("La AFIP autorizó la nota de crédito ") + factura_.letra + QLatin1Char(' ') + emitida.nombre() + QStringLiteral(" con el CAE ") + nota_.cae +
                  QStringLiteral(".\n\n¿Desea imprimir un facsímil del documento?")) == Dialogos::Respuesta::Si) {
        log(QStringLiteral("El usuario quiere imprimir un facsimil de la Nota de Crédito."));
        if (const auto& facsimil = servicios_fiscales().imprimir_facsimil_FE)
            facsimil(nullptr, guardada.id, true, 0, 0, false, true, QStringLiteral("CUIT"),
                     QStringLiteral("FACT. ") + factura_.numero_sin_blancos());
    } else {
        log(QStringLiteral("El usuario NO quiere imprimir un facsimil de la Nota de Crédito."));
    }
    accept();
}

#include "moc_frmnotadecredito.cpp"
