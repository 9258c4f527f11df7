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

void GrammarParser::ParseInstanceType(Tokenizer& tok) { instanceType_ = RequireIdent<X_ExpectedNodeName>(tok); }

void GrammarParser::ParseInstanceName(Tokenizer& tok) { instanceName_ = RequireIdent<X_ExpectedNodeName>(tok); }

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
  StartConnection(instanceName_, portName_);
  ParseExpression(tok);
  if (current_.terms.empty()) // nothing but zero-width terms
    return;
  // Clock ports are tested first: they carry no wiring at all.
  if (module_->IsClockInput(portName_)) {
    const Term& first = current_.terms.front();
    if (first.kind == TermKind::Signal)
      AddClockName(first.name);
    return;
  }
  if (module_->HasInput(portName_)) {
    ConnectInput(tok, module_->GetInputMapping(portName_));
    return;
  }
  if (module_->HasOutput(portName_)) {
    ConnectOutput(tok, module_->GetOutputMapping(portName_));
    return;
  }
  throw X_UnknownPortName(portName_, &tok);
}

void GrammarParser::ParsePortName(Tokenizer& tok) { portName_ = RequireIdent<X_ExpectedPortName>(tok); }

void GrammarParser::ConnectInput(Tokenizer& tok, const std::string& mappedName) {
  current_.destPort = mappedName;
  const int64_t width = ConnectionWidth();
  if (width > kMaxBits)
    throw X_WidthLimit(&tok);
  connections_.push_back(std::move(current_));
  node_->NewPort(mappedName, NDB::Port::kInput)->Width() = static_cast<int>(width);
}

// An output only names the driver of one whole wire, which resolution turns
// into the database port later.
void GrammarParser::ConnectOutput(Tokenizer& tok, const std::string& mappedName) {
  if (current_.terms.size() > 1)
    throw X_OutputDrivesMultipleWires(&tok);
  const Term& term = current_.terms.front();
  if (term.kind != TermKind::Signal)
    throw X_OutputAssignedLiteral(&tok);
  if (!IsDeclaredWire(term.name))
    throw X_OutputAssignedUnknown(&tok);
  WireInfo& wire = wires_[term.name];
  // The wire would be driven whole and uninverted whatever was written.
  const bool wholeWire = !term.range.hasRange || (term.range.lo == 0 && term.range.Width() == wire.width);
  if (term.inverted || !wholeWire)
    throw X_OutputPartOrInverted(&tok);
  wire.sourceNode = instanceName_;
  wire.sourcePort = mappedName;
  const int64_t width = ConnectionWidth();
  node_->NewPort(mappedName, NDB::Port::kOutput)->Width() = static_cast<int>(width);
}

void GrammarParser::AddClockName(const std::string& name) {
  if (clockSet_.insert(name).second)
    clockNames_.push_back(name);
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
