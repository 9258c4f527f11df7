// Instances: one database node each, with the ports their connections make
// and the parameters of an optional defparam statement.
#include "frontend/grammar_errors.h"
#include "frontend/grammar_parser.h"
#include "frontend/grammar_steps.h"
#include "frontend/xml_map_tmc.h"
#include "netdb/node.h"
#include "netdb/param_value.h"
#include "netdb/port.h"
#include "netdb/simdb.h"

namespace Parser {

void GrammarParser::ParseInstance(Tokenizer& tok) {
  ParseInstanceType(tok);
  ParseInstanceName(tok);
  if (!map_->HasModule(instanceType_))
    throw X_UnknownNodeType(instanceType_, &tok);
  module_ = map_->GetModule(instanceType_);
  // Two instances of one name share the node the database already has.
  node_ = db_->NewNode(instanceName_);
  node_->OperatorCode() = module_->GetId();
  node_->ClockDomain() = 1;
  ParseConnectionList(tok);
  ParseDefparamBlock(tok);
}

void GrammarParser::ParseInstanceType(Tokenizer& tok) { ReadIdentInto<X_ExpectedNodeName>(tok, instanceType_); }

void GrammarParser::ParseInstanceName(Tokenizer& tok) { ReadIdentInto<X_ExpectedNodeName>(tok, instanceName_); }

void GrammarParser::ParseConnectionList(Tokenizer& tok) {
  if (!At(tok, TokenKind::LParen))
    throw X_ExpectedLParen(&tok);
  do {
    tok.Advance();
    ParsePortConnection(tok);
  } while (At(tok, TokenKind::Comma));
  Require<X_ExpectedRParen>(tok, TokenKind::RParen);
  Require<X_ExpectedSemicolon>(tok, TokenKind::Semicolon);
}

void GrammarParser::ParsePortConnection(Tokenizer& tok) {
  Require<X_ExpectedPortPeriod>(tok, TokenKind::Period);
  ParsePortName(tok);
  Require<X_ExpectedLParen>(tok, TokenKind::LParen);
  if (!At(tok, TokenKind::RParen)) // empty parentheses leave the port unconnected
    ConnectPort(tok);
  Require<X_ExpectedRParen>(tok, TokenKind::RParen);
}

void GrammarParser::ConnectPort(Tokenizer& tok) {
  StartConnection();
  ParseExpression(tok);
  if (CurrentTermCount() == 0) // nothing but zero-width terms
    return;
  // Clock ports are tested first: they carry no wiring at all.
  if (module_->IsClockInput(portName_)) {
    const Term& first = CurrentFront();
    if (first.kind == TermKind::Signal)
      AddClockName(first.name);
    DropConnection();
    return;
  }
  if (module_->HasInput(portName_)) {
    ConnectInput(tok, module_->GetInputMapping(portName_));
    return;
  }
  if (module_->HasOutput(portName_)) {
    ConnectOutput(tok, module_->GetOutputMapping(portName_));
    DropConnection();
    return;
  }
  throw X_UnknownPortName(portName_, &tok);
}

void GrammarParser::ParsePortName(Tokenizer& tok) { ReadIdentInto<X_ExpectedPortName>(tok, portName_); }

void GrammarParser::ConnectInput(Tokenizer& tok, const std::string& mappedName) {
  const int64_t width = ConnectionWidth();
  if (width > kMaxBits)
    throw X_WidthLimit(&tok);
  NDB::Port* port = node_->NewPort(mappedName, NDB::Port::kInput);
  // Wired later through the port itself: the same port the node would find
  // by this name, since ports are never removed while parsing.
  KeepConnection(port, kNoName);
  port->Width() = static_cast<int>(width);
}

// An output only names the driver of one whole wire, which resolution turns
// into the database port later.
void GrammarParser::ConnectOutput(Tokenizer& tok, const std::string& mappedName) {
  if (CurrentTermCount() > 1)
    throw X_OutputDrivesMultipleWires(&tok);
  const Term term = CurrentFront();
  if (term.kind != TermKind::Signal)
    throw X_OutputAssignedLiteral(&tok);
  if (!IsDeclaredWire(term.name))
    throw X_OutputAssignedUnknown(&tok);
  const int wireWidth = wires_[term.name].width;
  // The wire would be driven whole and uninverted whatever was written.
  const bool wholeWire = !term.Range().hasRange || (term.Range().lo == 0 && term.Range().Width() == wireWidth);
  if (term.inverted || !wholeWire)
    throw X_OutputPartOrInverted(&tok);
  const int64_t width = ConnectionWidth();
  NDB::Port* port = node_->NewPort(mappedName, NDB::Port::kOutput);
  WireInfo& wire = wires_[term.name];
  wire.source = WireSource::Instance;
  wire.port = port;
  port->Width() = static_cast<int>(width);
}

void GrammarParser::AddClockName(uint32_t name) {
  if (clockSet_.insert(name).second)
    clockNames_.push_back(NameText(name));
}

void GrammarParser::ParseDefparamBlock(Tokenizer& tok) {
  if (!At(tok, TokenKind::Defparam))
    return;
  tok.Advance();
  ParseDefparamList(tok);
  Require<X_ExpectedSemicolon>(tok, TokenKind::Semicolon);
}

void GrammarParser::ParseDefparamList(Tokenizer& tok) {
  ParseDefparamItem(tok);
  while (At(tok, TokenKind::Comma)) {
    tok.Advance();
    ParseDefparamItem(tok);
  }
}

void GrammarParser::ParseDefparamItem(Tokenizer& tok) {
  const std::string instance = instanceName_;
  ParseInstanceName(tok);
  if (instanceName_ != instance)
    throw X_NonlocalDefparam(&tok);
  Require<X_MalformedParamName>(tok, TokenKind::Period);
  ParseParamName(tok);
  Require<X_ExpectedEquals>(tok, TokenKind::Equals);
  ParseParamValue(tok);
}

void GrammarParser::ParseParamName(Tokenizer& tok) {
  if (!At(tok, TokenKind::Ident))
    throw X_ExpectedParamName(&tok);
  const std::string& name = CurrentText(tok);
  // Parameters are stored under their database names.
  paramName_ = module_->GetParamMapping(name);
  if (paramName_.empty()) {
    module_->PrintParams();
    throw X_UnknownParameter(name, &tok);
  }
  tok.Advance();
}

void GrammarParser::ParseParamValue(Tokenizer& tok) {
  if (At(tok, TokenKind::Number))
    node_->SetParameter(paramName_, NDB::ParamValue(CurrentNumber(tok)));
  else if (At(tok, TokenKind::String))
    node_->SetParameter(paramName_, NDB::ParamValue(CurrentText(tok)));
  else
    throw X_ExpectedParamVal(&tok);
  tok.Advance();
}

} // namespace Parser
