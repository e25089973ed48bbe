/* The two functions libpayslip.so exports to the host payroll application.
 *
 * On x86-64 Linux there is one C calling convention (System V: arguments in
 * registers, then on the stack, the caller removing them), so the exports
 * use it; the argument list and its order are those of the host's call.
 * Text arguments are zero-terminated 8-bit strings in the system code page
 * (the host locale's character set); a null pointer reads as empty.
 */
#ifndef PAYSLIP_EXPORT_H
#define PAYSLIP_EXPORT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* For the host's loader; does nothing. */
void DLLInitProc(int32_t reserved1, int32_t reserved2);

/* Shows the payslip module's main window for one session and returns when
 * the user closes it, or after the start-up failure's message. */
void DLLFmPayForm(uintptr_t hostWindow, int32_t progressArgument, int32_t unused3, int32_t unused4,
                  int32_t unused5, const char* queryWhere, const char* accessFilter, const char* queryCode,
                  const char* hideOvertime, const char* extraFilter, const char* userId, int32_t unused12,
                  int32_t unused13, int32_t unused14, const char* companyMode, const char* hostSiteKey,
                  const char* companyId, int32_t period, int32_t cycle, const char* companyName,
                  const char* connectPath);

#ifdef __cplusplus
}
#endif

#endif
