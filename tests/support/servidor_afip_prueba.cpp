#include "support/servidor_afip_prueba.h"

#include <QRandomGenerator>
#include <memory>

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509_vfy.h>

#include <QRegularExpression>
#include <cmath>
#include <optional>

#include "core/ini.h"
#include "core/internet.h"
#include "core/servicios_afip.h"
#include "core/soap.h"
#include "support/certificados_prueba.h"

namespace {

const QString kFormatoAfip = QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz");

QString hora_servicio(const QDateTime& instante) {
    return instante.toOffsetFromUtc(-3 * 3600).toString(kFormatoAfip) + QStringLiteral("-03:00");
}

QString al_azar(int largo) {
    static const QString letras = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    QString texto;
    for (int i = 0; i < largo; ++i) texto += letras.at(QRandomGenerator::global()->bounded(letras.size()));
    return texto;
}

RespuestaPrueba falla_soap(const QString& codigo, const QString& texto) {
    const QString cuerpo = QStringLiteral(
                               "<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv=\"") +
                           Internet_functions::kNsSoap11 +
                           QStringLiteral("\"><soapenv:Body><soapenv:Fault><faultcode xmlns:ns1=\"") + Internet_functions::kNsWsaa +
                           QStringLiteral("\">ns1:") + codigo + QStringLiteral("</faultcode><faultstring>") + texto +
                           QStringLiteral("</faultstring></soapenv:Fault></soapenv:Body></soapenv:Envelope>");
    return RespuestaPrueba{500, cuerpo.toUtf8(), {{"Content-Type", "text/xml;charset=utf-8"}}, false, false};
}

// The signed content when the CMS verifies against the test authority.
bool verificar(const QByteArray& der, QByteArray& contenido) {
    const QByteArray pem = CertificadosPrueba::autoridad_pem();
    BIO* bioCa = BIO_new_mem_buf(pem.constData(), static_cast<int>(pem.size()));
    X509* ca = PEM_read_bio_X509(bioCa, nullptr, nullptr, nullptr);
    BIO_free(bioCa);
    X509_STORE* almacen = X509_STORE_new();
    X509_STORE_add_cert(almacen, ca);
    const unsigned char* p = reinterpret_cast<const unsigned char*>(der.constData());
    CMS_ContentInfo* cms = d2i_CMS_ContentInfo(nullptr, &p, static_cast<long>(der.size()));
    BIO* salida = BIO_new(BIO_s_mem());
    const bool ok = cms && CMS_verify(cms, nullptr, almacen, nullptr, salida, CMS_BINARY) == 1;
    if (ok) {
        char* datos = nullptr;
        const long largo = BIO_get_mem_data(salida, &datos);
        contenido = QByteArray(datos, static_cast<qsizetype>(largo));
    }
    ERR_clear_error();
    BIO_free(salida);
    CMS_ContentInfo_free(cms);
    X509_STORE_free(almacen);
    X509_free(ca);
    return ok;
}

}  // namespace

ServidorAfipPrueba::ServidorAfipPrueba(const QString& servicioEsperado)
    : servidor(CertificadosPrueba::certificado_servidor(), CertificadosPrueba::llave_servidor()),
      servicioEsperado_(servicioEsperado) {
    Internet_functions::pruebas::confiar_certificado(CertificadosPrueba::autoridad());
    for (const QString& clave : {Internet_functions::kClaveUrlWsaaProduccion, Internet_functions::kClaveUrlWsaaHomologacion,
                                 Internet_functions::kClaveUrlWsfeProduccion, Internet_functions::kClaveUrlWsfeHomologacion,
                                 Internet_functions::kClaveUrlPadronProduccion, Internet_functions::kClaveUrlPadronHomologacion})
        INI_Functions::grabar_parametro_ini(clave, url_base());
    servidor.responder_con([this](const PeticionHttp& p) {
        if (p.ruta == Internet_functions::kRutaWsaa.toUtf8()) return login_cms(p);
        if (p.ruta == Internet_functions::kRutaWsfe.toUtf8()) return wsfe(p);
        if (p.ruta == Internet_functions::kRutaPadron.toUtf8()) return padron(p);
        return RespuestaPrueba{404, "no encontrado", {}, false, false};
    });
}

ServidorAfipPrueba::~ServidorAfipPrueba() { Internet_functions::pruebas::confiar_certificado(QSslCertificate()); }

RespuestaPrueba ServidorAfipPrueba::login_cms(const PeticionHttp& peticion) {
    Login login;
    login.peticion = peticion;
    const QString cuerpo = QString::fromUtf8(peticion.cuerpo);
    const QString base64 = Internet_functions::leer_tag_xml(QStringLiteral("wsaa:in0"), cuerpo).trimmed();
    QByteArray contenido;
    login.firmaValida = base64 != Internet_functions::kNoDisponible &&
                        verificar(QByteArray::fromBase64(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors), contenido);
    login.pedido = QString::fromUtf8(contenido);
    login.servicio = Internet_functions::leer_tag_xml(QStringLiteral("service"), login.pedido);
    login.generacion = QDateTime::fromString(Internet_functions::leer_tag_xml(QStringLiteral("generationTime"), login.pedido), Qt::ISODateWithMs);
    login.expiracion = QDateTime::fromString(Internet_functions::leer_tag_xml(QStringLiteral("expirationTime"), login.pedido), Qt::ISODateWithMs);
    const QDateTime ahora = QDateTime::currentDateTimeUtc();
    login.ventanaValida = login.generacion.isValid() && login.expiracion.isValid() && login.generacion <= ahora &&
                          ahora <= login.expiracion && login.generacion.secsTo(login.expiracion) <= 86400;
    const Guion paso = guion.isEmpty() ? Guion{} : guion.takeFirst();

    RespuestaPrueba respuesta;
    if (!login.firmaValida) {
        respuesta = falla_soap(QStringLiteral("cms.bad"), QStringLiteral("CMS no es valido"));
    } else if (login.servicio != servicioEsperado_) {
        respuesta = falla_soap(QStringLiteral("coe.notAuthorized"), QStringLiteral("Computador no autorizado a acceder al servicio"));
    } else if (!login.ventanaValida) {
        respuesta = falla_soap(QStringLiteral("xml.generationTime.invalid"), QStringLiteral("generationTime posee formato o dato inválido"));
    } else if (!paso.falla.isEmpty()) {
        respuesta = falla_soap(QStringLiteral("coe.alreadyAuthenticated"), paso.falla);
    } else {
        login.token = al_azar(600);
        login.sign = al_azar(172);
        tickets.append({login.token, login.sign});
        const QList<QPair<QString, QString>> valores = {
            {QStringLiteral("generationTime"), hora_servicio(ahora.addSecs(-60))},
            {QStringLiteral("expirationTime"), hora_servicio(ahora.addSecs(12 * 3600))},
        };
        QString cabecera = QStringLiteral("<source>CN=wsaahomo, O=AFIP, C=AR</source><destination>CN=prueba</destination>"
                                          "<uniqueId>") + QString::number(QRandomGenerator::global()->bounded(1000000)) +
                           QStringLiteral("</uniqueId>");
        for (const auto& [tag, valor] : valores)
            if (tag != paso.sinTag) cabecera += QLatin1Char('<') + tag + QLatin1Char('>') + valor + QStringLiteral("</") + tag + QLatin1Char('>');
        QString credenciales;
        if (paso.sinTag != QLatin1String("token")) credenciales += QStringLiteral("<token>") + login.token + QStringLiteral("</token>");
        if (paso.sinTag != QLatin1String("sign")) credenciales += QStringLiteral("<sign>") + login.sign + QStringLiteral("</sign>");
        QString ticket = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                                        "<loginTicketResponse version=\"1.0\"><header>") +
                         cabecera + QStringLiteral("</header><credentials>") + credenciales +
                         QStringLiteral("</credentials></loginTicketResponse>");
        ticket.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
        ticket.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
        ticket.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        const QString sobre = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><soapenv:Envelope xmlns:soapenv=\"") +
                              Internet_functions::kNsSoap11 +
                              QStringLiteral("\"><soapenv:Body><loginCmsResponse xmlns=\"") + Internet_functions::kNsWsaa +
                              QStringLiteral("\"><loginCmsReturn>") + ticket +
                              QStringLiteral("</loginCmsReturn></loginCmsResponse></soapenv:Body></soapenv:Envelope>");
        respuesta = RespuestaPrueba{200, sobre.toUtf8(), {{"Content-Type", "text/xml;charset=utf-8"}}, false, false};
    }
    logins.append(login);
    return respuesta;
}

namespace {

RespuestaPrueba sobre_wsfe(const QString& operacion, const QString& resultado) {
    const QString cuerpo = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><soap:Envelope xmlns:soap=\"") +
                           Internet_functions::kNsSoap12 + QStringLiteral("\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">"
                                                                          "<soap:Body><") +
                           operacion + QStringLiteral("Response xmlns=\"") + Internet_functions::kNsWsfe + QStringLiteral("\"><") +
                           operacion + QStringLiteral("Result>") + resultado + QStringLiteral("</") + operacion +
                           QStringLiteral("Result></") + operacion + QStringLiteral("Response></soap:Body></soap:Envelope>");
    return RespuestaPrueba{200, cuerpo.toUtf8(), {{"Content-Type", "text/xml; charset=utf-8"}}, false, false};
}

QString errores(int codigo, const QString& msg) {
    return QStringLiteral("<Errors><Err><Code>") + QString::number(codigo) + QStringLiteral("</Code><Msg>") + msg +
           QStringLiteral("</Msg></Err></Errors>");
}

QString tag(const QString& nombre, const QString& texto) {
    const QString v = Internet_functions::leer_tag_xml(nombre, texto);
    return v == Internet_functions::kNoDisponible ? QString() : v.trimmed();
}

// An amount of the request in cents; nullopt when it is not a plain decimal number.
std::optional<qint64> centavos(const QString& texto) {
    static const QRegularExpression numero(QStringLiteral("^-?\\d+(\\.\\d{1,2})?$"));
    if (!numero.match(texto).hasMatch()) return std::nullopt;
    return std::llround(texto.toDouble() * 100.0);
}

// The request without its XML comments (the template keeps examples inside them).
QString sin_comentarios(QString texto) {
    static const QRegularExpression comentario(QStringLiteral("<!--.*?-->"), QRegularExpression::DotMatchesEverythingOption);
    return texto.remove(comentario);
}

// What the service finds wrong with a voucher's amounts ("" when they agree).
QString revisar_importes(const QString& detalle) {
    QMap<QString, qint64> importes;
    for (const char* nombre : {"ImpTotal", "ImpTotConc", "ImpNeto", "ImpOpEx", "ImpTrib", "ImpIVA"}) {
        const QString n = QString::fromLatin1(nombre);
        const std::optional<qint64> v = centavos(tag(n, detalle));
        if (!v) return QStringLiteral("(10015) El campo ") + n + QStringLiteral(" no es un importe valido.");
        importes[n] = *v;
    }
    if (importes[QStringLiteral("ImpTotal")] != importes[QStringLiteral("ImpTotConc")] + importes[QStringLiteral("ImpNeto")] +
                                                    importes[QStringLiteral("ImpOpEx")] + importes[QStringLiteral("ImpTrib")] +
                                                    importes[QStringLiteral("ImpIVA")])
        return QStringLiteral("(10048) El campo 'Importe Total' ImpTotal, debe ser igual a la suma de ImpTotConc + ImpNeto + ImpOpEx + "
                              "ImpTrib + ImpIVA.");
    static const QRegularExpression alicuota(QStringLiteral("<AlicIva>(.*?)</AlicIva>"), QRegularExpression::DotMatchesEverythingOption);
    static const QMap<QString, int> milesimos = {{QStringLiteral("3"), 0},   {QStringLiteral("4"), 105}, {QStringLiteral("5"), 210},
                                                 {QStringLiteral("6"), 270}, {QStringLiteral("8"), 50},  {QStringLiteral("9"), 25}};
    qint64 bases = 0, montos = 0;
    bool hay = false;
    for (auto it = alicuota.globalMatch(detalle); it.hasNext();) {
        const QString bloque = it.next().captured(1);
        const QString id = tag(QStringLiteral("Id"), bloque);
        const std::optional<qint64> base = centavos(tag(QStringLiteral("BaseImp"), bloque));
        const std::optional<qint64> monto = centavos(tag(QStringLiteral("Importe"), bloque));
        if (!milesimos.contains(id) || !base || !monto) return QStringLiteral("(10017) AlicIva no valida.");
        const qint64 esperado = std::llround(static_cast<double>(*base) * milesimos.value(id) / 1000.0);
        if (std::llabs(esperado - *monto) > 1)
            return QStringLiteral("(10051) El campo Importe de AlicIva no se corresponde con BaseImp por la alicuota del Id ") + id + QLatin1Char('.');
        bases += *base;
        montos += *monto;
        hay = true;
    }
    if (montos != importes[QStringLiteral("ImpIVA")])
        return QStringLiteral("(10023) El campo ImpIVA debe ser igual a la suma de los importes de AlicIva.");
    if (hay && bases != importes[QStringLiteral("ImpNeto")])
        return QStringLiteral("(10061) La suma de los campos BaseImp en AlicIva debe ser igual al valor ingresado en ImpNeto.");
    if (!hay && importes[QStringLiteral("ImpNeto")] > 0 && detalle.contains(QStringLiteral("<Iva>")))
        return QStringLiteral("(10070) Si ImpNeto es mayor a 0 el objeto IVA es obligatorio.");
    return QString();
}

}  // namespace

void ServidorAfipPrueba::emitir_ticket(const QString& prefijo) {
    const QString token = al_azar(600);
    const QString sign = al_azar(172);
    tickets.append({token, sign});
    INI_Functions::grabar_parametro_ini(prefijo + QStringLiteral("token"), token);
    INI_Functions::grabar_parametro_ini(prefijo + QStringLiteral("sign"), sign);
    INI_Functions::grabar_parametro_ini(prefijo + QStringLiteral("expirationTime"), hora_servicio(QDateTime::currentDateTimeUtc().addSecs(12 * 3600)));
}

RespuestaPrueba ServidorAfipPrueba::wsfe(const PeticionHttp& peticion) {
    LlamadaWsfe llamada;
    llamada.peticion = peticion;
    llamada.cuerpo = QString::fromUtf8(peticion.cuerpo);
    for (const auto& [k, v] : peticion.pares_consulta())
        if (k == "op") llamada.operacion = QString::fromUtf8(v);
    // Elements read by their local names, whatever prefix the request gives them.
    static const QRegularExpression prefijo(QStringLiteral("<(/?)[A-Za-z0-9_]+:"));
    const QString cuerpo = sin_comentarios(llamada.cuerpo).replace(prefijo, QStringLiteral("<\\1"));
    llamada.credencialValida = tickets.contains({tag(QStringLiteral("Token"), cuerpo), tag(QStringLiteral("Sign"), cuerpo)});
    const GuionWsfe paso = guionWsfe.isEmpty() ? GuionWsfe{} : guionWsfe.takeFirst();
    const QString puntoDeVenta = tag(QStringLiteral("PtoVta"), cuerpo);
    const QString tipo = tag(QStringLiteral("CbteTipo"), cuerpo);
    const QString cabecera = QStringLiteral("<PtoVta>") + puntoDeVenta + QStringLiteral("</PtoVta><CbteTipo>") + tipo + QStringLiteral("</CbteTipo>");

    RespuestaPrueba respuesta;
    if (paso.forma == GuionWsfe::Forma::Falla) {
        respuesta = falla_soap(QStringLiteral("soap:Server"), paso.msg);
    } else if (llamada.operacion == QLatin1String("FEDummy")) {
        respuesta = sobre_wsfe(llamada.operacion, QStringLiteral("<AppServer>") + appServer + QStringLiteral("</AppServer><DbServer>") +
                                                      dbServer + QStringLiteral("</DbServer><AuthServer>") + authServer +
                                                      QStringLiteral("</AuthServer>"));
    } else if (llamada.operacion == QLatin1String("FECompUltimoAutorizado")) {
        if (!llamada.credencialValida) llamada.rechazo = QStringLiteral("ValidacionDeToken: No validaron las credenciales del token o la firma.");
        else if (paso.forma == GuionWsfe::Forma::Errores) llamada.rechazo = paso.msg;
        if (!llamada.rechazo.isEmpty())
            respuesta = sobre_wsfe(llamada.operacion, cabecera + QStringLiteral("<CbteNro>0</CbteNro>") +
                                                          errores(llamada.credencialValida ? 501 : 600, llamada.rechazo));
        else
            respuesta = sobre_wsfe(llamada.operacion, cabecera + QStringLiteral("<CbteNro>") +
                                                          QString::number(ultimos.value(clave(puntoDeVenta, tipo))) + QStringLiteral("</CbteNro>"));
    } else if (llamada.operacion == QLatin1String("FECAESolicitar")) {
        const QString detalle = Internet_functions::leer_tag_xml(QStringLiteral("FECAEDetRequest"), cuerpo);
        const QString desde = tag(QStringLiteral("CbteDesde"), detalle);
        const QString proceso = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
        const QString cabResp = QStringLiteral("<FeCabResp><Cuit>") + tag(QStringLiteral("Cuit"), cuerpo) + QStringLiteral("</Cuit>") +
                                cabecera + QStringLiteral("<FchProceso>") + proceso + QStringLiteral("000000</FchProceso><CantReg>1</CantReg>");
        const QString detResp = QStringLiteral("<FECAEDetResponse><Concepto>") + tag(QStringLiteral("Concepto"), detalle) +
                                QStringLiteral("</Concepto><DocTipo>") + tag(QStringLiteral("DocTipo"), detalle) + QStringLiteral("</DocTipo><DocNro>") +
                                tag(QStringLiteral("DocNro"), detalle) + QStringLiteral("</DocNro><CbteDesde>") + desde +
                                QStringLiteral("</CbteDesde><CbteHasta>") + tag(QStringLiteral("CbteHasta"), detalle) +
                                QStringLiteral("</CbteHasta><CbteFch>") + tag(QStringLiteral("CbteFch"), detalle) + QStringLiteral("</CbteFch>");
        QString observacion;
        if (!llamada.credencialValida) llamada.rechazo = QStringLiteral("ValidacionDeToken: No validaron las credenciales del token o la firma.");
        else if (paso.forma == GuionWsfe::Forma::Errores) llamada.rechazo = paso.msg;
        if (llamada.rechazo.isEmpty()) {
            if (paso.forma == GuionWsfe::Forma::Observaciones) observacion = paso.msg;
            else if (desde.toLongLong() != ultimos.value(clave(puntoDeVenta, tipo)) + 1LL || desde != tag(QStringLiteral("CbteHasta"), detalle))
                observacion = QStringLiteral("(10016) El numero o fecha del comprobante no se corresponde con el proximo a autorizar. "
                                             "Consultar metodo FECompUltimoAutorizado.");
            else observacion = revisar_importes(detalle);
            llamada.rechazo = observacion;
        }
        if (!llamada.credencialValida || paso.forma == GuionWsfe::Forma::Errores) {
            respuesta = sobre_wsfe(llamada.operacion, cabResp + QStringLiteral("<Resultado>R</Resultado><Reproceso></Reproceso></FeCabResp>") +
                                                          errores(llamada.credencialValida ? 10000 : 600, llamada.rechazo));
        } else if (!observacion.isEmpty()) {
            respuesta = sobre_wsfe(llamada.operacion,
                                   cabResp + QStringLiteral("<Resultado>R</Resultado><Reproceso>N</Reproceso></FeCabResp><FeDetResp>") +
                                       detResp + QStringLiteral("<Resultado>R</Resultado><Observaciones><Obs><Code>") + observacion.mid(1, 5) +
                                       QStringLiteral("</Code><Msg>") + observacion + QStringLiteral("</Msg></Obs></Observaciones><CAE></CAE>"
                                                                                                   "<CAEFchVto></CAEFchVto></FECAEDetResponse></FeDetResp>"));
        } else {
            llamada.cae = QStringLiteral("7") + QString::number(QRandomGenerator::global()->bounded(1000000000LL, 9999999999LL)) +
                          QString::number(QRandomGenerator::global()->bounded(100, 999));
            ultimos[clave(puntoDeVenta, tipo)] = static_cast<qint32>(desde.toLongLong());
            autorizados[comprobante(puntoDeVenta, tipo, desde)] = {tag(QStringLiteral("ImpTotal"), detalle), tag(QStringLiteral("ImpNeto"), detalle)};
            const QString vencimiento = paso.forma == GuionWsfe::Forma::SinVencimiento
                                            ? QString()
                                            : QStringLiteral("<CAEFchVto>") + QDate::currentDate().addDays(10).toString(QStringLiteral("yyyyMMdd")) +
                                                  QStringLiteral("</CAEFchVto>");
            respuesta = sobre_wsfe(llamada.operacion, cabResp + QStringLiteral("<Resultado>A</Resultado><Reproceso>N</Reproceso></FeCabResp><FeDetResp>") +
                                                          detResp + QStringLiteral("<Resultado>A</Resultado><CAE>") + llamada.cae +
                                                          QStringLiteral("</CAE>") + vencimiento + QStringLiteral("</FECAEDetResponse></FeDetResp>"));
        }
    } else if (llamada.operacion == QLatin1String("FECompConsultar")) {
        const QString numero = tag(QStringLiteral("CbteNro"), cuerpo);
        const QString voucher = comprobante(puntoDeVenta, tipo, numero);
        if (!llamada.credencialValida) llamada.rechazo = QStringLiteral("ValidacionDeToken: No validaron las credenciales del token o la firma.");
        else if (!autorizados.contains(voucher)) llamada.rechazo = QStringLiteral("No existen datos en nuestros registros para los parametros ingresados.");
        if (!llamada.rechazo.isEmpty()) {
            respuesta = sobre_wsfe(llamada.operacion, errores(llamada.credencialValida ? 602 : 600, llamada.rechazo));
        } else {
            const Autorizado& a = autorizados[voucher];
            respuesta = sobre_wsfe(llamada.operacion, QStringLiteral("<ResultGet>") + cabecera + QStringLiteral("<CbteDesde>") + numero +
                                                          QStringLiteral("</CbteDesde><CbteHasta>") + numero + QStringLiteral("</CbteHasta><ImpTotal>") +
                                                          a.impTotal + QStringLiteral("</ImpTotal><ImpNeto>") + a.impNeto +
                                                          QStringLiteral("</ImpNeto><Resultado>A</Resultado></ResultGet>"));
        }
    } else {
        respuesta = RespuestaPrueba{404, "no encontrado", {}, false, false};
    }
    llamadasWsfe.append(llamada);
    return respuesta;
}

RespuestaPrueba ServidorAfipPrueba::padron(const PeticionHttp& peticion) {
    LlamadaPadron llamada;
    llamada.peticion = peticion;
    llamada.cuerpo = QString::fromUtf8(peticion.cuerpo);
    llamada.token = tag(QStringLiteral("token"), llamada.cuerpo);
    llamada.sign = tag(QStringLiteral("sign"), llamada.cuerpo);
    llamada.cuitRepresentada = tag(QStringLiteral("cuitRepresentada"), llamada.cuerpo);
    llamada.idPersona = tag(QStringLiteral("idPersona"), llamada.cuerpo);
    llamada.credencialValida = tickets.contains({llamada.token, llamada.sign});
    llamadasPadron.append(llamada);
    if (!llamada.credencialValida) return falla_soap(QStringLiteral("ns0:Server"), QStringLiteral("token o sign invalidos"));
    if (!personas.contains(llamada.idPersona))
        return falla_soap(QStringLiteral("ns0:Server"), QStringLiteral("No existe persona con ese Id"));
    const Persona& p = personas[llamada.idPersona];
    auto elemento = [](const QString& nombre, const QString& valor) {
        return valor.isEmpty() ? QString() : QLatin1Char('<') + nombre + QLatin1Char('>') + valor + QStringLiteral("</") + nombre + QLatin1Char('>');
    };
    const QString persona = elemento(QStringLiteral("apellido"), p.apellido) +
                            QStringLiteral("<domicilio><codPostal>5000</codPostal><descripcionProvincia>") + p.provincia +
                            QStringLiteral("</descripcionProvincia><direccion>") + p.direccion +
                            QStringLiteral("</direccion><tipoDomicilio>FISCAL</tipoDomicilio></domicilio><idPersona>") +
                            llamada.idPersona + QStringLiteral("</idPersona>") + elemento(QStringLiteral("nombre"), p.nombre) +
                            elemento(QStringLiteral("razonSocial"), p.razonSocial) +
                            QStringLiteral("<tipoPersona>") +
                            (p.razonSocial.isEmpty() ? QStringLiteral("FISICA") : QStringLiteral("JURIDICA")) +
                            QStringLiteral("</tipoPersona>");
    const QString sobre = QStringLiteral("<soap:Envelope xmlns:soap=\"") + Internet_functions::kNsSoap11 +
                          QStringLiteral("\"><soap:Body><ns2:getPersonaResponse xmlns:ns2=\"http://a13.soap.ws.server.puc.sr/\">"
                                         "<personaReturn><metadata><servidor>padron</servidor></metadata><persona>") +
                          persona + QStringLiteral("</persona></personaReturn></ns2:getPersonaResponse></soap:Body></soap:Envelope>");
    return RespuestaPrueba{200, sobre.toUtf8(), {{"Content-Type", "text/xml;charset=utf-8"}}, false, false};
}
