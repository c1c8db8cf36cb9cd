#pragma once
// The default request templates of the tax authority's services, written into the
// working folder at start-up when missing (never over a file that is there).
#include <QString>

namespace General_Functions {

// Each writes its default file over whatever is there and logs
// "Archivo <name> no encontrado, se creo uno nuevo". A folder that cannot be written
// throws ErrorBrisolvek to the caller.
void crear_wefe_dummy_xml();
void crear_wsaa_cae_xml();
void crear_wsfe_cae_fact_request_xml();
void crear_wsaa_token_xml();
void crear_wsaa_token_pers_xml();

// The default texts as written: each line ended by CR LF, then one more CR LF.
QString texto_wefe_dummy_xml();
QString texto_wsaa_cae_xml();
QString texto_wsfe_cae_fact_request_xml();
QString texto_wsaa_token_xml(const QString& servicio);

}  // namespace General_Functions
